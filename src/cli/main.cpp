#include "app_info.h"
#include "cli/cli_options.h"
#include "cli/command_run.h"
#include "cli/console.h"
#include "cli/usage_text.h"
#include "device/keys_in_memory.h"
#include "labels/label_application.h"

#include <QCoreApplication>

namespace {

// Labels are drawn with fonts, which need a Gui application; every other command runs on QtCore.
bool drawsLabels(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--labels" || argument.startsWith("--labels="))
            return true;
    }
    return false;
}

ExitStatus run(QCoreApplication& app, const ParsedArguments& parsed) {
    switch (parsed.kind) {
    case ParsedArguments::Kind::Help:
        console::printOut(usageText());
        return ExitStatus::Done;
    case ParsedArguments::Kind::Version:
        console::printOut(
            QStringLiteral("tarvex-cli %1\n").arg(QString::fromLatin1(app_info::kVersion)));
        return ExitStatus::Done;
    case ParsedArguments::Kind::Refused:
        console::printError(parsed.refusal + QStringLiteral(" (see --help)"));
        return ExitStatus::BadInput;
    case ParsedArguments::Kind::Run:
        break;
    }
    // The command runs from the event loop, which ends when it is done.
    const std::unique_ptr<CommandRun> command = makeCommand(parsed.options);
    ExitStatus status = ExitStatus::BadInput;
    QObject::connect(command.get(), &CommandRun::done, &app, [&status](ExitStatus done) {
        status = done;
        QCoreApplication::exit();
    });
    QMetaObject::invokeMethod(command.get(), &CommandRun::start, Qt::QueuedConnection);
    app.exec();
    return status;
}

// Output that was lost turns any status into a failure to write.
int finished(ExitStatus status) {
    if (const auto lost = console::finishOutput()) {
        console::printError(*lost);
        return exitCode(ExitStatus::OutputLost);
    }
    return exitCode(status);
}

} // namespace

int main(int argc, char* argv[]) {
    keys_in_memory::keepOutOfCoreDumps();
    console::reportLostOutputAsErrors();
    // One request waits on the line at a time, and each answer is a turn of the event loop: the
    // plain Unix event dispatcher takes a turn in less time than glib's, which only a window
    // needs. QT_NO_GLIB set to an empty value keeps glib's.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    const std::unique_ptr<QCoreApplication> app =
        drawsLabels(argc, argv) ? label_application::make(argc, argv)
                                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(app_info::kVersion));
    return finished(run(*app, parseArguments(QCoreApplication::arguments())));
}
