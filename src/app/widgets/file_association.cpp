#include "app/widgets/file_association.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcAssociation, "sv.app.association")

namespace sv {

namespace {

// The refresh tools get this long; a hung tool must not hold up the start.
constexpr int kToolTimeoutMs = 5000;

QString mimeTypeFor(const FileAssociation& a) {
    return QStringLiteral("application/x-") + a.className;
}

// Writes the file unless it already holds these bytes; `changed` tells which happened.
bool writeFile(const QString& path, const QByteArray& bytes, bool& changed) {
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes) {
        return true;
    }
    changed = true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(bytes);
    return file.commit();
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

void runTool(const QString& tool, const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        return;
    }
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
    }
}

} // namespace

QString desktopExecLine(const QString& executable) {
    // Inside a quoted Exec argument, '"', '`', '$' and '\' take a backslash; the file is
    // then parsed once more for escapes, which doubles every backslash. '%' is a field code
    // character and is doubled.
    QString quoted;
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')) {
            quoted += QLatin1Char('\\');
            quoted += c;
        } else if (c == QLatin1Char('\\')) {
            quoted += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('%')) {
            quoted += QStringLiteral("%%");
        } else {
            quoted += c;
        }
    }
    QString line = QLatin1Char('"') + quoted + QStringLiteral("\" %f");
    line.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A raw line break would end the key and start a new one.
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    line.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    line.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return line;
}

bool registerFileAssociation(const FileAssociation& a, const QString& dataRoot, bool notify) {
    if (dataRoot.isEmpty() || a.className.isEmpty() || a.extension.isEmpty()) {
        return false;
    }
    const QDir root(dataRoot);
    const QString mime = mimeTypeFor(a);
    const QString pattern = QLatin1Char('*') + a.extension;

    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                       "shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <glob pattern=\"%3\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(xmlEscaped(mime), xmlEscaped(a.description), xmlEscaped(pattern));
    const QString packagePath =
        root.filePath(QStringLiteral("mime/packages/") + a.className + QStringLiteral(".xml"));

    // One entry per e-book, so that e-books do not take each other's place.
    const QString base = QFileInfo(a.executable).completeBaseName();
    const QString entryName =
        base.toLower() + QLatin1Char('-') + a.className + QStringLiteral(".desktop");
    QString name = base;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Comment=%2\n"
                                         "Exec=%3\n"
                                         "MimeType=%4;\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n")
                              .arg(name, a.description, desktopExecLine(a.executable), mime);
    const QString entryPath = root.filePath(QStringLiteral("applications/") + entryName);

    bool changed = false;
    if (!writeFile(packagePath, package.toUtf8(), changed) ||
        !writeFile(entryPath, entry.toUtf8(), changed)) {
        qCInfo(lcAssociation) << "file association not registered under" << dataRoot;
        return false;
    }
    // Every start of an e-book registers again; the databases are rebuilt only when the
    // files changed, so that an unchanged registration costs no start-up time.
    if (notify && changed) {
        runTool(QStringLiteral("update-mime-database"), {root.filePath(QStringLiteral("mime"))});
        runTool(QStringLiteral("update-desktop-database"),
                {root.filePath(QStringLiteral("applications"))});
    }
    return true;
}

} // namespace sv
