#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Paths of the program's pictures in the Qt resource system. Every PNG has an
// "@2x" companion at twice the pixels, which QIcon and QPixmap pick on
// high-density screens. The frame's own pictures live under ":/SKIN/" and are
// loaded by name through TSkinForm::LoadSkinPicture.
namespace xc::res {

// Pictures of the tree image list il2: 0..33.
inline constexpr int TreePictureCount = 34;
// 16 x 16: ":/il2/NN.png", NN two digits.
QString treePicture(int index);

// Answer marks, 32 x 32: 0 plain page, 1 page with a green tick, 2 with a red cross.
QString markPicture(int mark);

// Calculator key signs, 24 x 24: ":/keys/<name>.png".
QString keyPicture(QStringView name);
// Every key name that has a picture.
QStringList keyNames();

} // namespace xc::res
