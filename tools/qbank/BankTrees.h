#pragma once

#include "tools/qbank/BankCompiler.h"

#include "store/TopicTree.h"

// The initial tree files made from the bank's outline.
//
// Topic tree (tbh.txt): grouping nodes are plain nodes; every topic is a
// radio-button node (CheckKind 2) with TopicKind "T" or "Y", a reading
// topic's PassageKey, and its question numbers as NotDoneList; no right or
// wrong answers yet. Favorites tree (scj.txt): the same shape, captions,
// CheckKind and pictures, every list empty.
void buildTopicTree(const QList<OutlineNode>& outline, xc::TopicTree& tree);
void buildFavoritesTree(const QList<OutlineNode>& outline, xc::TopicTree& tree);
