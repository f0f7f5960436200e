/*
 * Runs other programs to their end for the benchmarks and supplies the clock for timing them.
 * RunChild starts the program with QProcess, blocks until it finishes or is killed, and then
 * collects its output and exit code.
 */
#include "bench/ChildProcess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <stdexcept>

std::int64_t MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

TChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& folder, std::chrono::milliseconds limit)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const std::string& change : environment) {
        // Splits at the first '=', so "A=b=c" sets A to "b=c". An entry without '=' sets that name
        // to an empty value.
        const auto equals = change.find('=');
        variables.insert(QString::fromStdString(change.substr(0, equals)),
            QString::fromStdString(equals == std::string::npos ? "" : change.substr(equals + 1)));
    }
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments.append(QString::fromStdString(argv[i]));

    QProcess process;
    process.setProcessEnvironment(variables);
    process.setWorkingDirectory(QString::fromStdString(folder));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());

    TChildRun run;
    run.StartNs = MonotonicNs();
    process.start(QString::fromStdString(argv.at(0)), arguments);
    if (!process.waitForStarted(static_cast<int>(limit.count())))
        throw std::runtime_error("cannot start " + argv[0] + ": " + process.errorString().toStdString());
    // The limit covers starting and running together, so the time already spent is subtracted. The
    // wait is at least 1 ms, because QProcess takes -1 as no limit.
    const std::int64_t left = std::chrono::nanoseconds(limit).count() - (MonotonicNs() - run.StartNs);
    if (!process.waitForFinished(static_cast<int>(std::max<std::int64_t>(left / 1'000'000, 1)))) {
        run.TimedOut = true;
        process.kill();
        // Waits for the killed process to be gone, so its remaining output can be read.
        process.waitForFinished(-1);
    }
    run.Output = process.readAll().toStdString();
    run.ExitCode = !run.TimedOut && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}
