// The start-up load of the template library from N template files, as the splash runs it (a
// gauge window kept alive through the progress calls), against reading the same files' bytes in
// one plain pass. Each figure is taken with the files in the page cache (warm) and after they
// were dropped from it (cold). Prints each load as a ratio to the plain pass of the same run.
//
//   bench_template_load [--files N] [--runs R]

#include "TemplateFile.h"
#include "TemplateLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int argInt(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

// Drops the files' pages from the page cache, as after a reboot (their folder entries stay).
void dropFromCache(const QStringList& files)
{
    for (const QString& name : files) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The bare operation: every file's bytes, one after the other.
qint64 readAllBytes(const QString& folder)
{
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.vtp")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& info : files) {
        QFile f(info.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly))
            total += f.readAll().size();
    }
    return total;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argInt(app.arguments(), QStringLiteral("--files"), 10000);
    const int runs = std::max(1, argInt(app.arguments(), QStringLiteral("--runs"), 5));

    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    QStringList names;
    QRandomGenerator random(7);
    for (int i = 0; i < count; ++i) {
        fpengine::TemplateFrames::Data first{}, second{};
        for (auto& b : first)
            b = std::uint8_t(random.bounded(256));
        for (auto& b : second)
            b = std::uint8_t(random.bounded(256));
        const QString name = TemplateFile::path(appDir, QString::number(i / 2 + 1), i % 2 + 1);
        QFile f((QDir().mkpath(appDir + QStringLiteral("Template")), name));
        if (!f.open(QIODevice::WriteOnly) || f.write(TemplateFile::build(first, second)) <= 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        names << name;
    }

    // The splash's gauge, repainted whenever the load lets the window process its messages.
    QProgressBar gauge;
    gauge.setRange(0, 100);
    gauge.resize(400, 20);
    gauge.show();
    TemplateLibrary library;
    const auto keepAlive = [&](int position) {
        gauge.setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto timeMs = [](auto&& step) {
        QElapsedTimer t;
        t.start();
        step();
        return double(t.nsecsElapsed()) / 1e6;
    };

    std::vector<double> bareWarm, loadWarm, bareCold, loadCold, perFileWarm;
    int loaded = 0;
    for (int r = 0; r < runs; ++r) {
        bareWarm.push_back(timeMs([&] { readAllBytes(appDir + QStringLiteral("Template")); }));
        loadWarm.push_back(timeMs([&] { loaded = LoadTemplateLibrary(library, appDir, keepAlive); }));
        perFileWarm.push_back(timeMs([&] { LoadTemplateLibrary(library, appDir, keepAlive, 0); }));
        dropFromCache(names);
        bareCold.push_back(timeMs([&] { readAllBytes(appDir + QStringLiteral("Template")); }));
        dropFromCache(names);
        loadCold.push_back(timeMs([&] { LoadTemplateLibrary(library, appDir, keepAlive); }));
    }

    std::printf("template files            %d (%d loaded), median of %d runs\n", count, loaded, runs);
    std::printf("plain read, warm          %8.1f ms\n", median(bareWarm));
    std::printf("load, warm                %8.1f ms   %.2f x the plain read (goal at most 2 x)\n", median(loadWarm),
                median(loadWarm) / median(bareWarm));
    std::printf("plain read, cold          %8.1f ms\n", median(bareCold));
    std::printf("load, cold                %8.1f ms   %.2f x the plain read (goal at most 2 x)\n", median(loadCold),
                median(loadCold) / median(bareCold));
    std::printf("load pumping every file   %8.1f ms   %.2f x the plain read (warm; how it was)\n", median(perFileWarm),
                median(perFileWarm) / median(bareWarm));
    return 0;
}
