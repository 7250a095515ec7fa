/*
 * Keeps a tree under a hidden root node whose children are the top-level nodes, and walks it in
 * absolute order (each node before its children) using only parent pointers and stored rows, with
 * no recursion or stack. nodeCount, nodeAt and absoluteIndexOf all start at firstNode and step
 * with nextNode, so each costs time linear in the number of nodes walked.
 */
#include "store/TopicTree.h"

namespace xc {

TopicTree::TopicTree()
    : m_root(std::make_unique<TopicNode>())
{
    // Marks the hidden root so it can be told apart from a real node, although a top-level node's
    // m_parent points at it.
    m_root->m_isRoot = true;
}

TopicTree::~TopicTree() = default;

qsizetype TopicTree::topLevelCount() const
{
    return m_root->childCount();
}

TopicNode* TopicTree::topLevelNode(qsizetype row) const
{
    return m_root->child(row);
}

TopicNode& TopicTree::appendTopLevelNode()
{
    return m_root->appendChild();
}

TopicNode& TopicTree::appendTopLevelNode(std::unique_ptr<TopicNode> node)
{
    return m_root->appendChild(std::move(node));
}

void TopicTree::clear()
{
    // Destroys every top-level node and, through unique_ptr ownership, its whole subtree; the root
    // stays, so the tree can be filled again.
    m_root->m_children.clear();
}

void TopicTree::swap(TopicTree& other) noexcept
{
    // Only the root pointers change hands, so every node keeps its address and parent links; a
    // node pointer taken before the swap now belongs to the other tree.
    m_root.swap(other.m_root);
}

qsizetype TopicTree::nodeCount() const
{
    qsizetype count = 0;
    forEachNode([&count](TopicNode&) { ++count; });
    return count;
}

TopicNode* TopicTree::nodeAt(qsizetype absoluteIndex) const
{
    if (absoluteIndex < 0)
        return nullptr;
    TopicNode* node = firstNode();
    // For top-level A with child B, then top-level C: index 2 steps A to B to C; a walk that runs
    // out first returns nullptr.
    for (; node && absoluteIndex > 0; --absoluteIndex)
        node = nextNode(node);
    return node;
}

qsizetype TopicTree::absoluteIndexOf(const TopicNode* node) const
{
    qsizetype index = 0;
    // A nullptr node matches nothing and also gives -1.
    for (const TopicNode* n = firstNode(); n; n = nextNode(n), ++index)
        if (n == node)
            return index;
    return -1;
}

TopicNode* TopicTree::nextNode(const TopicNode* node)
{
    if (!node)
        return nullptr;
    if (node->childCount() > 0)
        return node->child(0);
    // Climb until an ancestor (or the node itself) has a next sibling.
    for (const TopicNode* n = node; n->m_parent; n = n->m_parent)
        if (TopicNode* sibling = n->m_parent->child(n->m_row + 1))
            return sibling;
    return nullptr;
}

} // namespace xc
