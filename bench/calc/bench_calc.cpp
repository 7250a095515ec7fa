// Throughput of the calculator's evaluator on expressions of 20 tokens, such
// as -12.5*(3+4.25)/7-8+9*10.5-11/2: a sign, nine numbers, eight operators
// and one pair of parentheses. items_per_second is expressions per second.

#include "calc/Evaluator.h"
#include "calc/ResultText.h"
#include "common/ScriptedDialogs.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<QByteArray> expressionsOf20Tokens(int count)
{
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const char operators[] = "+-*/";
    std::vector<QByteArray> expressions;
    for (int e = 0; e < count; ++e) {
        const int grouped = pick(0, 7); // the parentheses hold numbers grouped and grouped + 1
        QByteArray text = "-";
        for (int n = 0; n < 9; ++n) {
            if (n > 0)
                text += operators[pick(0, 3)];
            if (n == grouped)
                text += '(';
            // Never zero, so no division-by-zero box is counted in.
            text += QByteArray::number(pick(1, 999));
            if (pick(0, 1))
                text += '.' + QByteArray::number(pick(1, 99));
            if (n == grouped + 1)
                text += ')';
        }
        expressions.push_back(text);
    }
    return expressions;
}

// With `withText`, also the result text that "=" shows (15 digits, half up).
template <bool withText>
void evaluate20Tokens(benchmark::State& state)
{
    xc::ScriptedDialogs dialogs;
    xc::ScopedDialogs scope(&dialogs);
    const std::vector<QByteArray> expressions = expressionsOf20Tokens(1024);
    xc::Evaluator evaluator;
    std::size_t i = 0;
    for (auto _ : state) {
        evaluator.EvalBuffer = expressions[i++ % expressions.size()];
        const double value = evaluator.EvaluateExpression();
        if constexpr (withText)
            benchmark::DoNotOptimize(xc::ResultText(value));
        else
            benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    if (dialogs.count() > 0)
        state.SkipWithError("an expression showed a message box");
}
BENCHMARK(evaluate20Tokens<false>)->Name("evaluate20Tokens");
BENCHMARK(evaluate20Tokens<true>)->Name("evaluate20TokensWithResultText");

} // namespace

BENCHMARK_MAIN();
