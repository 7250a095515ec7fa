// tree-dump and tree-build: a protected tree file as JSON and back.
//
// The JSON is an array of node objects, the top-level nodes in order:
//   caption, image_index, selected_index, state_index, overlay_index,
//   check_kind, check_mark, grayed, expanded, data_value, word16,
//   text1..text4, lines (array of strings), children (array of nodes)
// Texts are GBK in the file and Unicode in the JSON.
#include "CommandLine.h"
#include "Commands.h"

#include "common/Failure.h"
#include "common/Gbk.h"
#include "store/ProtectedTreeFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <limits>
#include <memory>

using namespace Qt::Literals::StringLiterals;
namespace ptf = xc::ProtectedTreeFile;

namespace qbank {

namespace {

// ------------------------------------------------------------ tree -> JSON
// Written by hand rather than through QJsonDocument, which sorts the keys:
// the fields keep the order of the node record and children come last.

QString jsonString(const QString& text)
{
    QString out = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += u"\\\""_s; break;
        case '\\': out += u"\\\\"_s; break;
        case '\n': out += u"\\n"_s; break;
        case '\r': out += u"\\r"_s; break;
        case '\t': out += u"\\t"_s; break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString gbkString(const QByteArray& bytes)
{
    // The node keeps its texts as GBK bytes, so each one is decoded to Unicode before it is
    // escaped.
    return jsonString(xc::gbk::decode(bytes));
}

using NodeAt = std::function<const xc::TopicNode&(qsizetype)>;
// Declared ahead because writeNode and writeNodes call each other for children. NodeAt lets the
// same code walk both the top-level nodes of a tree and the children of a node.
void writeNodes(QString& out, qsizetype count, const NodeAt& nodeAt, int indent);

// Writes one node at `indent`, with its fields two spaces deeper. Every field line ends with a
// comma, because children always comes last.
void writeNode(QString& out, const xc::TopicNode& node, int indent)
{
    const QString pad(indent, u' ');
    const QString in = pad + u"  "_s;
    auto field = [&](const char16_t* name, const QString& value) {
        out += in + u'"' + QString::fromUtf16(name) + u"\": "_s + value + u",\n"_s;
    };
    auto boolean = [](bool value) { return value ? u"true"_s : u"false"_s; };
    out += pad + u"{\n"_s;
    field(u"caption", gbkString(node.Caption()));
    field(u"image_index", QString::number(node.ImageIndex()));
    field(u"selected_index", QString::number(node.SelectedIndex()));
    field(u"state_index", QString::number(node.StateIndex()));
    field(u"overlay_index", QString::number(node.OverlayIndex()));
    field(u"check_kind", QString::number(node.CheckKind()));
    field(u"check_mark", boolean(node.CheckMark()));
    field(u"grayed", boolean(node.Grayed()));
    field(u"expanded", boolean(node.Expanded()));
    field(u"data_value", QString::number(node.DataValue()));
    field(u"word16", QString::number(node.Word16()));
    field(u"text1", gbkString(node.Text1()));
    field(u"text2", gbkString(node.Text2()));
    field(u"text3", gbkString(node.Text3()));
    field(u"text4", gbkString(node.Text4()));
    QStringList lines;
    for (const QByteArray& line : node.Lines())
        lines << gbkString(line);
    // The strings are already quoted and escaped by gbkString, so joining them gives a valid
    // one-line array.
    field(u"lines", u"["_s + lines.join(u", "_s) + u']');
    out += in + u"\"children\": "_s;
    // The children list opens at the field's indent, and writeNodes places each child two spaces
    // deeper still.
    writeNodes(out, node.childCount(), [&node](qsizetype i) -> const xc::TopicNode& { return *node.child(i); },
               indent + 2);
    out += u'\n' + pad + u'}';
}

void writeNodes(QString& out, qsizetype count, const NodeAt& nodeAt, int indent)
{
    // An empty list stays on one line, as "[]".
    if (count == 0) {
        out += u"[]"_s;
        return;
    }
    out += u"[\n"_s;
    for (qsizetype i = 0; i < count; ++i) {
        writeNode(out, nodeAt(i), indent + 2);
        // No comma after the last element, since JSON forbids a trailing comma.
        out += i + 1 < count ? u",\n"_s : u"\n"_s;
    }
    out += QString(indent, u' ') + u']';
}

// ------------------------------------------------------------ JSON -> tree

[[noreturn]] void invalid(const QString& where, const QString& what)
{
    // Every error names its path, such as tree.json[0].children[2].caption, which readNodes and
    // readNode build up as they descend.
    throw xc::Failure(u"%1: %2"_s.arg(where, what));
}

QByteArray gbkBytes(const QJsonValue& value, const QString& where)
{
    if (!value.isString())
        invalid(where, u"expected a string"_s);
    bool ok = false;
    // Texts are Unicode in the JSON and GBK in the file; a character with no GBK form stops the
    // build.
    QByteArray bytes = xc::gbk::encode(value.toString(), &ok);
    if (!ok)
        invalid(where, u"holds characters that GBK cannot encode"_s);
    return bytes;
}

// A text the file keeps as it is: a zero byte would end it when it is read.
QByteArray storedText(const QJsonValue& value, const QString& where)
{
    QByteArray bytes = gbkBytes(value, where);
    if (bytes.contains('\0'))
        invalid(where, u"holds a zero character, which would end it when the file is read"_s);
    return bytes;
}

qint64 integer(const QJsonValue& value, const QString& where, qint64 min, qint64 max)
{
    const double number = value.toDouble();
    if (!value.isDouble() || number != double(qint64(number)) || number < double(min) || number > double(max))
        invalid(where, u"expected a whole number from %1 to %2"_s.arg(min).arg(max));
    return qint64(number);
}

bool boolean(const QJsonValue& value, const QString& where)
{
    if (!value.isBool())
        invalid(where, u"expected true or false"_s);
    return value.toBool();
}

using AppendNode = std::function<void(std::unique_ptr<xc::TopicNode>)>;
void readNodes(const QJsonValue& value, const QString& where, const AppendNode& append);

// Fields are set as given: the file gets exactly what the JSON says, even
// where loading will read it differently (a state index of 0, marks of
// several radio siblings).
std::unique_ptr<xc::TopicNode> readNode(const QJsonValue& value, const QString& where)
{
    if (!value.isObject())
        invalid(where, u"expected an object"_s);
    const QJsonObject object = value.toObject();
    auto node = std::make_unique<xc::TopicNode>();
    // Integer fields are checked against the 32-bit range before the narrowing cast, so 3000000000
    // is refused rather than wrapped.
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    // Every key of the object is examined, so a misspelt key such as "captoin" is reported rather
    // than dropped.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QString at = where + u'.' + key;
        const QJsonValue v = it.value();
        if (key == u"caption"_s) {
            QByteArray caption = gbkBytes(v, at);
            // The limit applies to the GBK bytes: 128 Chinese characters make 256 bytes and fail.
            if (caption.size() > 255)
                invalid(at, u"is %1 bytes in GBK; a caption holds at most 255"_s.arg(caption.size()));
            node->setCaption(caption);
        } else if (key == u"image_index"_s) {
            node->setImageIndex(qint32(integer(v, at, int32Min, int32Max)));
        } else if (key == u"selected_index"_s) {
            node->setSelectedIndex(qint32(integer(v, at, int32Min, int32Max)));
        } else if (key == u"overlay_index"_s) {
            node->setOverlayIndex(qint32(integer(v, at, int32Min, int32Max)));
        } else if (key == u"data_value"_s) {
            node->setDataValue(qint32(integer(v, at, int32Min, int32Max)));
        } else if (key == u"word16"_s) {
            node->setWord16(quint16(integer(v, at, 0, 0xFFFF)));
        } else if (key == u"grayed"_s) {
            node->setGrayed(boolean(v, at));
        } else if (key == u"expanded"_s) {
            node->setExpanded(boolean(v, at));
        } else if (key == u"text1"_s) {
            node->setText1(storedText(v, at));
        } else if (key == u"text2"_s) {
            node->setText2(storedText(v, at));
        } else if (key == u"text3"_s) {
            node->setText3(storedText(v, at));
        } else if (key == u"text4"_s) {
            node->setText4(storedText(v, at));
        } else if (key == u"lines"_s) {
            if (!v.isArray())
                invalid(at, u"expected an array of strings"_s);
            const QJsonArray lines = v.toArray();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString lineAt = at + u"[%1]"_s.arg(i);
                QByteArray line = storedText(lines[i], lineAt);
                // storedText has already refused zero bytes; here each line is also refused when
                // it holds a CR or LF.
                if (line.contains('\r') || line.contains('\n'))
                    invalid(lineAt, u"holds a line break"_s);
                node->Lines().append(line);
            }
        } else if (key != u"children"_s && key != u"check_kind"_s && key != u"state_index"_s
                   && key != u"check_mark"_s) {
            invalid(at, u"unknown field"_s);
        }
    }
    // The kind first: giving a node a kind sets its state index.
    if (object.contains(u"check_kind"_s))
        node->setCheckKind(quint8(integer(object[u"check_kind"_s], where + u".check_kind"_s, 0, 255)));
    if (object.contains(u"state_index"_s))
        node->setStateIndex(qint32(integer(object[u"state_index"_s], where + u".state_index"_s, int32Min, int32Max)));
    if (object.contains(u"check_mark"_s))
        node->setCheckMark(boolean(object[u"check_mark"_s], where + u".check_mark"_s));
    // Children are read last. Each child is handed to this node through the callback, and parent
    // stays valid because `node` keeps ownership until it is returned.
    if (object.contains(u"children"_s))
        readNodes(object[u"children"_s], where + u".children"_s,
                  [parent = node.get()](std::unique_ptr<xc::TopicNode> child) { parent->appendChild(std::move(child)); });
    return node;
}

void readNodes(const QJsonValue& value, const QString& where, const AppendNode& append)
{
    if (!value.isArray())
        invalid(where, u"expected an array of nodes"_s);
    const QJsonArray nodes = value.toArray();
    // Each element's path gets its index, so the fourth node reports as where[3].
    for (qsizetype i = 0; i < nodes.size(); ++i)
        append(readNode(nodes[i], where + u"[%1]"_s.arg(i)));
}

} // namespace

int treeDump(const QStringList& args)
{
    // Takes exactly one positional argument, the tree file; the key is empty when --key was not
    // given.
    const ParsedArgs parsed = parseArgs(args, 1);
    xc::TopicTree tree;
    ptf::LoadFromProtectedFile(tree, parsed.positional[0], parsed.key);
    QString out;
    writeNodes(out, tree.topLevelCount(), [&tree](qsizetype i) -> const xc::TopicNode& { return *tree.topLevelNode(i); },
               0);
    printOut(out + u'\n');
    return Success;
}

int treeBuild(const QStringList& args)
{
    // Takes two positional arguments: the JSON input and the tree file to write.
    const ParsedArgs parsed = parseArgs(args, 2);
    const QString& jsonFile = parsed.positional[0];
    QFile file(jsonFile);
    if (!file.open(QIODevice::ReadOnly))
        throw xc::Failure(u"%1: %2"_s.arg(jsonFile, file.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw xc::Failure(u"%1: invalid JSON at offset %2: %3"_s.arg(jsonFile).arg(error.offset).arg(error.errorString()));
    if (!document.isArray())
        invalid(jsonFile, u"expected an array of nodes"_s);
    xc::TopicTree tree;
    // The whole JSON is checked and built into a tree before the save, so any invalid node stops
    // the command before SaveToProtectedFile is reached.
    readNodes(document.array(), jsonFile,
              [&tree](std::unique_ptr<xc::TopicNode> node) { tree.appendTopLevelNode(std::move(node)); });
    ptf::SaveToProtectedFile(tree, parsed.positional[1], parsed.key);
    return Success;
}

} // namespace qbank
