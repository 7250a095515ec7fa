// Draws every picture of the program into a folder, at 1x and 2x:
//   xingce_artgen OUTDIR [--sheet SHEET.png]
// With --sheet it also writes a contact sheet of all pictures for review.
//   xingce_artgen --icon OUTDIR
// draws the desktop icon instead: 48.png, 128.png, 256.png and scalable.svg,
// all from one drawing.
#include "Art.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace artgen;

namespace {

bool writeImage(const QImage& image, const QString& path, bool jpeg)
{
    // The parent folder is created first, so names with folders in them, such as SKIN/... or
    // il2/..., can be written under OUTDIR without preparing the tree.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, jpeg ? "jpg" : "png");
    if (jpeg)
        writer.setQuality(92);
    // commit runs only when the image was written, because && stops at the first false.
    return writer.write(image) && file.commit();
}

// Groups of pictures for the contact sheet, each on the background it is
// meant to be seen on.
struct SheetGroup
{
    // Pictures whose name starts with prefix go into this group; a picture that matches no prefix
    // is left off the sheet.
    QString prefix;
    QColor backdrop;
};

QImage contactSheet(const Pictures& pictures)
{
    const SheetGroup groups[] = {
        {u"SKIN/BK"_s, rgba(255, 255, 255)},
        {u"SKIN/MODULE"_s, rgba(30, 102, 182)},
        {u"il2/"_s, rgba(255, 255, 255)},
        {u"marks/"_s, rgba(255, 255, 255)},
        {u"keys/"_s, rgba(236, 239, 244)},
    };
    const int margin = 12;
    const int width = 1100;
    // Lay out first to know the height: each picture shows its 1x image
    // enlarged twice with nearest pixels, then its 2x image as it is.
    struct Placed { const Picture* picture; QPoint at; };
    std::vector<Placed> placed;
    std::vector<std::pair<QRect, QColor>> bands;
    int y = margin;
    for (const SheetGroup& group : groups) {
        int x = margin;
        int rowHeight = 0;
        const int top = y;
        for (const Picture& picture : pictures) {
            if (!picture.name.startsWith(group.prefix))
                continue;
            // Each picture takes twice its width plus a margin for the enlarged 1x image, then the
            // same again for the 2x image, so a 24 x 24 key needs 120 x 48.
            const QSize cell = picture.size * 2 + QSize(margin, 0);
            const QSize both(cell.width() * 2, cell.height());
            // A new row starts when the pair would pass the right margin, unless the row is still
            // empty, so a picture wider than the sheet still gets a row of its own.
            if (x + both.width() > width - margin && x > margin) {
                x = margin;
                y += rowHeight + margin;
                rowHeight = 0;
            }
            placed.push_back({&picture, QPoint(x, y)});
            x += both.width() + margin;
            rowHeight = std::max(rowHeight, both.height());
        }
        y += rowHeight + margin;
        // Each group's band starts half a margin above its first row and reaches down to the
        // current y, giving every group its own backdrop colour.
        bands.emplace_back(QRect(0, top - margin / 2, width, y - top), group.backdrop);
    }
    QImage sheet(width, y, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // The bands are filled before any picture, so each picture sits on its group's colour.
    for (const auto& [rect, colour] : bands)
        painter.fillRect(rect, colour);
    for (const Placed& p : placed) {
        const QImage normal = render(*p.picture, 1);
        const QImage doubled = render(*p.picture, 2);
        painter.drawImage(QRect(p.at, p.picture->size * 2), normal);  // nearest pixels
        painter.drawImage(p.at + QPoint(p.picture->size.width() * 2 + margin, 0), doubled);
    }
    return sheet;
}

QImage iconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent, so the area outside the rounded square stays clear in the PNG.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Maps the drawing's IconCanvas-wide coordinates onto size pixels, so one drawing serves 48,
    // 128 and 256.
    painter.scale(qreal(size) / IconCanvas, qreal(size) / IconCanvas);
    drawAppIcon(painter);
    return image;
}

bool writeSvgIcon(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(IconCanvas, IconCanvas));
    // The view box matches the drawing's coordinates, so the SVG scales as a whole.
    svg.setViewBox(QRect(0, 0, IconCanvas, IconCanvas));
    svg.setTitle(u"行测刷题"_s);
    svg.setDescription(u"The icon of xingce"_s);
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    painter.setRenderHints(QPainter::Antialiasing);
    drawAppIcon(painter);
    // end must finish the SVG output before commit replaces the file.
    return painter.end() && file.commit();
}

int writeIcons(const QDir& out)
{
    // Stops at the first size that cannot be written and returns 1; the SVG is written only after
    // all three PNGs succeed.
    for (int size : {48, 128, 256}) {
        if (!writeImage(iconImage(size), out.filePath(u"%1.png"_s.arg(size)), false)) {
            std::fprintf(stderr, "xingce_artgen: cannot write %s\n", qPrintable(out.filePath(u"%1.png"_s.arg(size))));
            return 1;
        }
    }
    if (!writeSvgIcon(out.filePath(u"scalable.svg"_s))) {
        std::fprintf(stderr, "xingce_artgen: cannot write %s\n", qPrintable(out.filePath(u"scalable.svg"_s)));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Icon mode needs exactly one folder after --icon and skips every other picture.
    if (args.size() == 3 && args.at(1) == u"--icon"_s)
        return QDir().mkpath(args.at(2)) ? writeIcons(QDir(args.at(2))) : 1;
    // Accepts OUTDIR alone or OUTDIR --sheet SHEET.png; anything else prints the usage and exits
    // with 2.
    if (args.size() != 2 && !(args.size() == 4 && args.at(2) == u"--sheet"_s)) {
        std::fprintf(stderr, "usage: xingce_artgen OUTDIR [--sheet SHEET.png] | --icon OUTDIR\n");
        return 2;
    }
    const QDir out(args.at(1));

    Pictures pictures;
    addSkinPictures(pictures);
    addTreePictures(pictures);
    addMarkPictures(pictures);
    addKeyPictures(pictures);

    // Each picture is written twice, at scale 1 under its own name and at scale 2 under the name
    // hiDpiName returns; the first failure ends the run with 1.
    for (const Picture& picture : pictures) {
        for (int scale : {1, 2}) {
            const QString name = scale == 1 ? picture.name : hiDpiName(picture.name);
            if (!writeImage(render(picture, scale), out.filePath(name), picture.jpeg)) {
                std::fprintf(stderr, "xingce_artgen: cannot write %s\n",
                             qPrintable(out.filePath(name)));
                return 1;
            }
        }
    }
    // The sheet is written last, only after every picture file has been written.
    if (args.size() == 4 && !writeImage(contactSheet(pictures), args.at(3), false)) {
        std::fprintf(stderr, "xingce_artgen: cannot write %s\n", qPrintable(args.at(3)));
        return 1;
    }
    return 0;
}
