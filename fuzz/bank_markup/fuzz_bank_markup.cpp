// Drives the two small languages of the bank's source with random text: a
// figure block (first byte odd; its second byte picks row or options) or a
// 核算 expression over a fixed table (first byte even). Besides memory and
// undefined-behaviour errors it stops on a broken promise: a figure without
// problems fits the sheet and has the cells it must have; an expression gives
// either a finite value or an error, never both or neither.

#include "tools/qbank/BankLint.h"
#include "tools/qbank/FigurePicture.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

QGuiApplication& application()
{
    // Drawing the "？" cell and the labels needs fonts, hence a GUI application.
    static int argc = 1;
    static char name[] = "fuzz_bank_markup";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

void figure(const QString& text, bool options)
{
    figurepicture::Definitions definitions;
    QList<figurepicture::Problem> problems;
    const figurepicture::Figure figure = figurepicture::parse(text.split(u'\n'), options, definitions, problems);
    if (!problems.isEmpty())
        return;
    if (options ? figure.cells.size() != 4
                : (figure.cells.size() < 2 || figure.cells.size() > figurepicture::MaxRowCells))
        std::abort();
    const QImage image = figurepicture::draw(figure);
    if (image.isNull() || image.width() > 528)
        std::abort();
}

void expression(const QString& text)
{
    using namespace Qt::Literals::StringLiterals;
    static const auto tables = banklint::tablesIn(
        {u"| 项目 | 2022 年 | 2023 年 |"_s, u"|---|---|---|"_s, u"| 甲 | 1,250.5 | 1,312.8 |"_s, u"| 乙 | 0 | -3.5 |"_s});
    const banklint::Evaluation result = banklint::evaluate(text, tables);
    if (result.value.has_value() == !result.error.isEmpty())
        std::abort();
    if (result.value && !std::isfinite(*result.value))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    if (size < 2)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (data[0] % 2 == 1)
        figure(text, data[1] % 2 == 1);
    else
        expression(text);
    return 0;
}
