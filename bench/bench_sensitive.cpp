// The cost of recognising secrets in one copy, on the GUI thread where the monitor runs it:
// median and worst of ordinary texts (prose with numbers, code, a log) of 1 KB, 1 MB and 50 MB
// without a secret (the whole text is scanned), with one at the very end, and of texts made only
// of near misses (every position starts a token that fails late).
#include <cstdio>

#include <QString>

#include "BenchUtil.h"
#include "history/SensitiveText.h"

namespace {

QString ordinary(qsizetype size)
{
    static const QString sample = QStringLiteral(
        "Order 20231207-0042 shipped to Rua das Flores 123, 01234-567 São Paulo; total R$ 1.234,56.\n"
        "if (bearer.empty()) return error(\"no token\"); // see ghp docs and AKIA prefixes\n"
        "2026-12-07T03:14:15Z INFO request id=5f3c2a1b-9d8e-4c7b-a6f5-e4d3c2b1a098 took 42 ms\n"
        "-----BEGIN PUBLIC KEY----- is not a secret, and 4111 1111 1111 1112 fails its check.\n");
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += sample;
    text.truncate(size);
    return text;
}

QString nearMisses(qsizetype size)
{
    static const QString sample =
        QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOjF9 ghp_0123456789abcdefghij 4111-1111-1111-1112 "
                       "AKIA0123456789ABCDE glpat-short xoxb-12 Bearer short -----BEGIN PUBLIC KEY----- ");
    QString text;
    text.reserve(size);
    while (text.size() < size)
        text += sample;
    text.truncate(size);
    return text;
}

void measure(const char* name, const QString& text, int runs)
{
    std::vector<double> samples;
    bool found = false;
    for (int i = 0; i < runs; ++i) {
        const auto start = bench::Clock::now();
        found = SensitiveText::find(text).has_value();
        samples.push_back(bench::millisecondsSince(start));
    }
    std::printf("%-34s %9.3f ms median %9.3f ms worst  (%s, %d runs)\n", name, bench::median(samples),
                *std::max_element(samples.begin(), samples.end()), found ? "secret" : "no secret", runs);
}

} // namespace

int main()
{
    struct Size
    {
        const char* name;
        qsizetype chars;
        int runs;
    };
    const Size sizes[] = {{"1 KB", 1024, 2000}, {"1 MB", 1 << 20, 30}, {"50 MB", 50 << 20, 5}};
    const QString secret = QStringLiteral(" ghp_16C7e42F292c6912E7710c838347Ae178B4a");
    for (const Size& size : sizes) {
        const QString text = ordinary(size.chars);
        measure(qPrintable(QStringLiteral("%1 ordinary").arg(QLatin1StringView(size.name))), text, size.runs);
        measure(qPrintable(QStringLiteral("%1 ordinary, token at the end").arg(QLatin1StringView(size.name))),
                text.left(text.size() - secret.size()) + secret, size.runs);
        measure(qPrintable(QStringLiteral("%1 near misses only").arg(QLatin1StringView(size.name))),
                nearMisses(size.chars), size.runs);
    }
    return 0;
}
