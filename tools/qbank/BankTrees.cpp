/*
 * Builds two trees of the same shape from the compiled outline, one node for each outline node,
 * children in order. The topic tree also carries each topic's kind, passage key and question
 * numbers; the favorites tree gets only captions, pictures and check kinds.
 */
#include "tools/qbank/BankTrees.h"

namespace {

enum class Tree { Topics, Favorites };

void fill(xc::TopicNode& node, const OutlineNode& source, Tree tree)
{
    node.setCaption(source.caption);
    node.setImageIndex(source.imageIndex);
    node.setSelectedIndex(source.selectedIndex);
    // Group nodes keep the node's default check kind; every other node becomes a radio node, in
    // either tree.
    if (source.kind != OutlineNode::Kind::Group) {
        node.setCheckKind(xc::TopicNode::RadioNode);
        if (tree == Tree::Topics) {
            const bool reading = source.kind == OutlineNode::Kind::Reading;
            // A reading topic is marked "Y" and also gets its passage key; every other topic is
            // marked "T".
            node.setTopicKind(reading ? "Y" : "T");
            if (reading)
                node.setPassageKey(source.passageKey);
            // Only the topic tree gets the question numbers; for the favorites tree fill sets no
            // list at all.
            node.NotDoneList() = source.numbers;
        }
    }
    for (const OutlineNode& child : source.children)
        fill(node.appendChild(), child, tree);
}

void build(const QList<OutlineNode>& outline, xc::TopicTree& tree, Tree which)
{
    // Cleared first, so a tree that is used again holds only this outline.
    tree.clear();
    for (const OutlineNode& node : outline)
        fill(tree.appendTopLevelNode(), node, which);
}

} // namespace

void buildTopicTree(const QList<OutlineNode>& outline, xc::TopicTree& tree)
{
    build(outline, tree, Tree::Topics);
}

void buildFavoritesTree(const QList<OutlineNode>& outline, xc::TopicTree& tree)
{
    build(outline, tree, Tree::Favorites);
}
