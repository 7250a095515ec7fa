#pragma once

#include "common/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Answers every box with its default, so a stray box cannot hang a run.
class SilentDialogs final : public xc::Dialogs
{
public:
    xc::MessageResult message(const xc::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text));
        return request.buttons == xc::MessageButtons::YesNo ? xc::MessageResult::No : xc::MessageResult::Ok;
    }
};

// A data folder with the built question database.
inline bool prepareDataFolder(const QTemporaryDir& dir)
{
    return QFile::copy(QStringLiteral(XINGCE_BINARY_DIR "/bin/data/gwygk.docx"), dir.path() + QStringLiteral("/gwygk.docx"));
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}
