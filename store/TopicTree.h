#pragma once

#include "store/TopicNode.h"

#include <memory>

namespace xc {

// A whole tree: the topic tree or the favorites tree. It owns its top-level
// nodes. The absolute index of a node is its position in a depth-first walk,
// each node before its children, counting from 0; the topic node and the
// favorites node at the same absolute index belong together.
class TopicTree
{
public:
    TopicTree();
    ~TopicTree();
    TopicTree(const TopicTree&) = delete;
    TopicTree& operator=(const TopicTree&) = delete;

    qsizetype topLevelCount() const;
    TopicNode* topLevelNode(qsizetype row) const;
    // Appends a new, empty top-level node after the last one and returns it.
    TopicNode& appendTopLevelNode();
    TopicNode& appendTopLevelNode(std::unique_ptr<TopicNode> node);
    bool isEmpty() const { return topLevelCount() == 0; }
    void clear();
    // Exchanges the contents of two trees (a load swaps in the tree it read).
    void swap(TopicTree& other) noexcept;

    // Number of nodes at every level.
    qsizetype nodeCount() const;
    // The node at an absolute index; nullptr when out of range.
    TopicNode* nodeAt(qsizetype absoluteIndex) const;
    // Absolute index of a node of this tree; -1 for a node of another tree.
    qsizetype absoluteIndexOf(const TopicNode* node) const;
    // The node after `node` in absolute order; nullptr after the last.
    static TopicNode* nextNode(const TopicNode* node);
    TopicNode* firstNode() const { return topLevelNode(0); }

    // Calls f(TopicNode&) for every node in absolute order.
    template<typename F>
    void forEachNode(F&& f) const
    {
        for (TopicNode* node = firstNode(); node; node = nextNode(node))
            f(*node);
    }

private:
    std::unique_ptr<TopicNode> m_root; // hidden; its children are the top-level nodes
};

} // namespace xc
