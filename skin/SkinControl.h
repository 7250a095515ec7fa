#pragma once

#include "skin/SkinPicture.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// Kinds of frame buttons.
inline constexpr quint8 SystemButtonKind = 1;
inline constexpr quint8 ModuleButtonKind = 2;

// Ids of the system buttons. Restore is never a button of its own: it is
// what the maximise button stands for while the window is maximised.
inline constexpr int MenuButtonId = -5;
inline constexpr int CloseButtonId = -4;
inline constexpr int RestoreButtonId = -3;
inline constexpr int MaximizeButtonId = -2;
inline constexpr int MinimizeButtonId = -1;

// A rectangle with exclusive right and bottom edges.
struct TSkinRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Contains(int x, int y) const { return Left <= x && x < Right && Top <= y && y < Bottom; }
    friend bool operator==(const TSkinRect&, const TSkinRect&) = default;
};

// One button of the frame.
struct TSkinControl
{
    quint8 Kind = 0;
    int Id = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TSkinRect HitRect;          // (Left, Top, Left + Width, Top + Height)
    QByteArray Caption;         // GBK, as passed in
    QString WideCaption;        // the caption decoded from GBK
    int WideCaptionSize = 0;    // UTF-16 length plus one for the terminator; 0 without caption
    SkinPicture Icon;
    bool HasIcon = false;
    bool Hot = false;           // the pointer is over it
    bool Pressed = false;       // the left button went down on it and has not come up
    bool Selected = false;      // module buttons: the current module
};

// Grows by one per control added and never shrinks, so an index stays valid.
using SkinControlArray = std::vector<TSkinControl>;
