#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>

class QPainter;

// A frame picture: the picture itself and, when the resources carry one, a
// companion drawn at twice the pixels for high-density screens. Sizes and
// source rectangles are in pixels of the plain picture whichever is drawn.
//
// Copies share the picture, and a picture read from a file is decoded once,
// by whichever thread first draws it or asks for it: the frame's layers are
// painted beside the GUI thread, which need not decode anything first.
class SkinPicture
{
public:
    SkinPicture() = default;
    explicit SkinPicture(QImage normal, QImage doubled = {});
    // The picture now, and its companion at twice the pixels from
    // `doubledPath` only when a high-density device first asks for it: on a
    // plain screen the larger picture is never decoded.
    SkinPicture(QImage normal, QString doubledPath);
    // The picture in the file `path`, decoded when first needed; one that
    // then fails to decode is empty and draws nothing.
    static SkinPicture fromFile(QString path, QString doubledPath);

    bool isNull() const { return !m_data; }
    int width() const { return image().width(); }
    int height() const { return image().height(); }
    bool hasDoubled() const { return !doubled().isNull(); }
    const QImage& image() const;
    // Whether both are copies of one picture.
    bool sameAs(const SkinPicture& other) const { return m_data == other.m_data; }

    // Draws the part `source` of the picture into `target`, taking the
    // doubled picture when the painter's device has more than one device
    // pixel per logical pixel.
    void draw(QPainter& painter, const QRectF& target, const QRectF& source) const;

private:
    struct Data
    {
        QString normalPath; // still to be read
        QString doubledPath;
        std::once_flag normalRead;
        std::once_flag doubledRead;
        QImage normal;
        QImage doubled;
    };
    const QImage& doubled() const;

    std::shared_ptr<Data> m_data;
};
