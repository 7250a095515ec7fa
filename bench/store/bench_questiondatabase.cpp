// Lookups as the sheets make them, on the database the build compiled from
// bank/ (or the file named by XINGCE_BENCH_DATABASE):
//   build/bench/store/bench_questiondatabase
#include "store/QuestionDatabase.h"

#include "xingce/Settings.h"

#include <benchmark/benchmark.h>

#include <QByteArrayList>

namespace {

QString databasePath()
{
    const QString path = qEnvironmentVariable("XINGCE_BENCH_DATABASE");
    return path.isEmpty() ? QStringLiteral(XINGCE_BUILT_DATABASE) : path;
}

QByteArrayList allKeys(QuestionTable& table)
{
    QByteArrayList keys;
    for (bool more = table.first(); more; more = table.next())
        keys.append(table.key());
    return keys;
}

// Opening: key derivation and the read of every page.
void BM_OpenDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        QuestionDatabase db;
        if (!db.open(databasePath(), xc::settings::DatabasePasswordUtf8)) {
            state.SkipWithError(qPrintable(db.errorString()));
            return;
        }
        QuestionTable kgt(db), ydtTG(db), ydt(db);
        benchmark::DoNotOptimize(kgt.open("kgt") && ydtTG.open("ydtTG") && ydt.open("ydt"));
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

// 10,000 lookups of the objective and reading questions in turn, each
// reading DA, NR and FX as the sheets and the explanation switch do.
void BM_TenThousandLocatesWithBlobReads(benchmark::State& state)
{
    QuestionDatabase db;
    if (!db.open(databasePath(), xc::settings::DatabasePasswordUtf8)) {
        state.SkipWithError(qPrintable(db.errorString()));
        return;
    }
    QuestionTable kgt(db), ydt(db);
    if (!kgt.open("kgt") || !ydt.open("ydt")) {
        state.SkipWithError("a table does not open");
        return;
    }
    const QByteArrayList objective = allKeys(kgt);
    const QByteArrayList reading = allKeys(ydt);
    if (objective.isEmpty() || reading.isEmpty()) {
        state.SkipWithError("the database holds no questions");
        return;
    }
    constexpr int Lookups = 10000;
    qint64 bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < Lookups; ++i) {
            QuestionTable& table = i % 2 ? ydt : kgt;
            const QByteArrayList& keys = i % 2 ? reading : objective;
            if (!table.locate(keys[(i / 2) % keys.size()])) {
                state.SkipWithError("a key was not found");
                return;
            }
            const QByteArray answer = table.stringField("DA");
            const QByteArray content = table.blobField("NR");
            const QByteArray explanation = table.blobField("FX");
            bytes += answer.size() + content.size() + explanation.size();
            benchmark::DoNotOptimize(content.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
    state.SetBytesProcessed(bytes);
    state.counters["questions"] = double(objective.size() + reading.size());
}
BENCHMARK(BM_TenThousandLocatesWithBlobReads)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
