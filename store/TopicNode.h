#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>
#include <vector>

namespace xc {

// One node of the topic tree or of the favorites tree.
//
// It holds every field of a node of the protected tree file, byte for byte as
// stored (texts are GBK bytes), plus the two progress lists that live in
// memory only. Getters carry the field names the program uses (`ImageIndex()`,
// `CheckMark()`, ...); setters are `set` + the name. The named views
// (`TopicKind()`, `NotDoneList()`, ...) are the same fields under the meaning
// the program gives them:
//
//   Text1  PassageKey()     passage number of a reading topic
//   Text2  TopicKind()      "T" objective, "Y" reading, else a grouping node
//   Text3  RightListText()  RightList joined with commas
//   Text4  WrongListText()  WrongList joined with commas
//   Lines  NotDoneList()    in the topic tree; FavoriteList() in the favorites tree
//
// A node owns its children. Nodes are only ever appended, never moved or
// removed one by one, so a node's position among its siblings never changes.
class TopicNode
{
public:
    // CheckKind values.
    static constexpr quint8 PlainNode = 0;
    static constexpr quint8 CheckBoxNode = 1;
    static constexpr quint8 RadioNode = 2;

    TopicNode();
    ~TopicNode();
    TopicNode(const TopicNode&) = delete;
    TopicNode& operator=(const TopicNode&) = delete;

    // --- Structure ---------------------------------------------------------
    // The parent node; nullptr for a top-level node or a node on its own.
    TopicNode* parent() const;
    // Position among the siblings (the tree's top-level nodes for a top-level node).
    qsizetype row() const { return m_row; }
    qsizetype childCount() const { return qsizetype(m_children.size()); }
    TopicNode* child(qsizetype row) const;
    // Appends a new, empty child after the last one and returns it.
    TopicNode& appendChild();
    TopicNode& appendChild(std::unique_ptr<TopicNode> child);

    // --- Fields of the stored node ----------------------------------------
    const QByteArray& Caption() const { return m_caption; }
    void setCaption(QByteArray caption) { m_caption = std::move(caption); }
    qint32 ImageIndex() const { return m_imageIndex; }
    void setImageIndex(qint32 index) { m_imageIndex = index; }
    qint32 SelectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(qint32 index) { m_selectedIndex = index; }
    qint32 StateIndex() const { return m_stateIndex; }
    void setStateIndex(qint32 index) { m_stateIndex = index; }
    qint32 OverlayIndex() const { return m_overlayIndex; }
    void setOverlayIndex(qint32 index) { m_overlayIndex = index; }
    quint8 CheckKind() const { return m_checkKind; }
    // A check box or radio button node shows its state picture: StateIndex becomes 1.
    void setCheckKind(quint8 kind);
    bool CheckMark() const { return m_checkMark; }
    // Marking a radio button node clears the marks of all its siblings, so at
    // most one node among siblings carries the radio mark.
    void setCheckMark(bool mark);
    bool Grayed() const { return m_grayed; }
    void setGrayed(bool grayed) { m_grayed = grayed; }
    // The view's expansion, copied into the node before the tree is saved.
    bool Expanded() const { return m_expanded; }
    void setExpanded(bool expanded) { m_expanded = expanded; }
    qint32 DataValue() const { return m_dataValue; }
    void setDataValue(qint32 value) { m_dataValue = value; }
    quint16 Word16() const { return m_word16; }
    void setWord16(quint16 value) { m_word16 = value; }
    const QByteArray& Text1() const { return m_text1; }
    void setText1(QByteArray text) { m_text1 = std::move(text); }
    const QByteArray& Text2() const { return m_text2; }
    void setText2(QByteArray text) { m_text2 = std::move(text); }
    const QByteArray& Text3() const { return m_text3; }
    void setText3(QByteArray text) { m_text3 = std::move(text); }
    const QByteArray& Text4() const { return m_text4; }
    void setText4(QByteArray text) { m_text4 = std::move(text); }
    QList<QByteArray>& Lines();
    const QList<QByteArray>& Lines() const;
    void setLines(QList<QByteArray> lines);
    // Lines as the tree file stores it: every line followed by CR LF. A load
    // hands over the stored text as it is, and it is split into lines only
    // when Lines is first used, which keeps loading a large tree cheap. Lines
    // are split at CR, LF or CR LF; a break at the end adds no empty line.
    void setLinesText(QByteArray storedText);
    // The same for `size` bytes of `buffer` from `from` on: the buffer (the
    // loaded node data) is shared by the nodes, not copied, until each node's
    // lines are split.
    void setLinesText(const QByteArray& buffer, qsizetype from, qsizetype size);
    QByteArray LinesText() const;

    // --- The program's meanings -------------------------------------------
    const QByteArray& TopicKind() const { return m_text2; }
    void setTopicKind(QByteArray kind) { m_text2 = std::move(kind); }
    const QByteArray& PassageKey() const { return m_text1; }
    void setPassageKey(QByteArray key) { m_text1 = std::move(key); }
    QList<QByteArray>& NotDoneList() { return Lines(); }
    const QList<QByteArray>& NotDoneList() const { return Lines(); }
    QList<QByteArray>& FavoriteList() { return Lines(); }
    const QList<QByteArray>& FavoriteList() const { return Lines(); }
    const QByteArray& RightListText() const { return m_text3; }
    const QByteArray& WrongListText() const { return m_text4; }

    // In memory only, never stored; empty until fillListsFromTexts().
    QList<QByteArray>& RightList() { return m_rightList; }
    const QList<QByteArray>& RightList() const { return m_rightList; }
    QList<QByteArray>& WrongList() { return m_wrongList; }
    const QList<QByteArray>& WrongList() const { return m_wrongList; }

    // RightList and WrongList := the lists read from their stored texts (after loading).
    void fillListsFromTexts();
    // RightListText and WrongListText := their lists joined with commas (after a save).
    void rebuildListTexts();

private:
    friend class TopicTree;

    void splitLinesText() const;

    TopicNode* m_parent = nullptr; // the tree's hidden root for a top-level node
    bool m_isRoot = false;
    qsizetype m_row = 0;
    std::vector<std::unique_ptr<TopicNode>> m_children;

    QByteArray m_caption;
    qint32 m_imageIndex = 0;
    qint32 m_selectedIndex = 0;
    qint32 m_stateIndex = -1;
    qint32 m_overlayIndex = -1;
    qint32 m_dataValue = 0;
    quint16 m_word16 = 0;
    quint8 m_checkKind = PlainNode;
    bool m_checkMark = false;
    bool m_grayed = false;
    bool m_expanded = false;
    QByteArray m_text1;
    QByteArray m_text2;
    QByteArray m_text3;
    QByteArray m_text4;
    // Lines lives in one of two forms: the list, or (after a load, until
    // first used) the stored text. The program has one thread, so splitting
    // in a const getter is safe.
    mutable QList<QByteArray> m_lines;
    mutable QByteArray m_linesBuffer; // holds the stored text at m_linesFrom
    mutable qsizetype m_linesFrom = 0;
    mutable qsizetype m_linesSize = 0;
    mutable bool m_linesAsText = false;
    QList<QByteArray> m_rightList;
    QList<QByteArray> m_wrongList;
};

// Reads a stored list text (RightListText, WrongListText) into its list: the
// text is split at commas, a run of spaces or control characters also ends a
// piece, a piece in double quotes is taken without them; empty pieces are
// dropped, since an empty question number would name no question.
QList<QByteArray> readListText(QByteArrayView text);

// The stored form of a list: the entries joined with single commas, no
// trailing comma; the empty list gives the empty text.
QByteArray listText(const QList<QByteArray>& list);

} // namespace xc
