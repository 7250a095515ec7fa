// Writes the database fixture of the store tests (see DatabaseFixture.h).
#include "DatabaseFixture.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_db_fixture OUTPUT_FILE\n");
        return 2;
    }
    QString error;
    if (!writeQuestionDatabase(QString::fromLocal8Bit(argv[1]), dbfixture::Password, dbfixture::content(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
