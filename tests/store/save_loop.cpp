// Saves two contents over one file in turn, without end, until killed: the
// child of the kill test in tst_atomicsave.
#include "store/AtomicSave.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_loop FILE\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QByteArray contents[] = {QByteArray(40000, 'a'), QByteArray(60000, 'b')};
    std::puts("saving");
    std::fflush(stdout);
    for (unsigned long i = 0;; ++i)
        xc::saveAtomically(file, contents[i % 2]);
}
