#include "app/widgets/main_reader_form.h"
#include "app/widgets/reader_message.h"
#include "app_widgets_test_support.h"
#include "support/publication_writer.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace sv;

namespace {

// Answers password prompts from a list, one answer per prompt (nothing = cancel), and keeps
// the captions it was asked under.
struct PromptDouble {
    QList<std::optional<QByteArray>> answers;
    QStringList captions;

    PasswordPrompt prompt() {
        return [this](const QString& caption) -> std::optional<QByteArray> {
            captions << caption;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

// Expects the reader's message box next; gives its text through `text`.
void answerReaderMessage(QString& text) {
    sv::test::answerNextModal([&text](QWidget* modal) {
        auto* box = qobject_cast<TteDynaMess*>(modal);
        QVERIFY(box);
        text = box->messageLabel()->text();
        box->okButton()->click();
    });
}

PublicationWriter protectedWriter(int version) {
    PublicationWriter w(version);
    w.setFilePassword("Sesame");
    w.addNote(QStringLiteral("Inside"));
    w.setStartNoteId(1);
    return w;
}

} // namespace

class NoteDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { sv::test::stopAnsweringModals(); }
    void protectedFileAsksOnceUnderTheCaptionOfItsVersion_data();
    void protectedFileAsksOnceUnderTheCaptionOfItsVersion();
};

void NoteDisplayTest::protectedFileAsksOnceUnderTheCaptionOfItsVersion_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<std::optional<QByteArray>>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    const QString file = QStringLiteral("Zorv zOvir Erivov - File Password");
    const QString note = QStringLiteral("Zorv zOvir Erivov - Note Password");
    const QString wrong = QStringLiteral("The password you entered was incorrect.");
    QTest::newRow("3.0 right") << 30 << std::optional<QByteArray>("Sesame") << file << true
                               << QString();
    QTest::newRow("4.0 cancel") << 40 << std::optional<QByteArray>() << file << false << QString();
    QTest::newRow("3.6 wrong case")
        << 36 << std::optional<QByteArray>("sesame") << file << false << wrong;
    QTest::newRow("2.5 right") << 25 << std::optional<QByteArray>("Sesame") << note << true
                               << QString();
}

void NoteDisplayTest::protectedFileAsksOnceUnderTheCaptionOfItsVersion() {
    QFETCH(int, version);
    QFETCH(std::optional<QByteArray>, typed);
    QFETCH(QString, caption);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.svp"));
    QVERIFY(sv::test::writePublication(protectedWriter(version), path));

    TMainReaderForm form({QStringLiteral("/x/svreader"), {}});
    PromptDouble prompts;
    prompts.answers = {typed};
    form.setPasswordPrompt(prompts.prompt());
    QString shown;
    if (!message.isEmpty()) {
        answerReaderMessage(shown);
    }
    QCOMPARE(form.OpenPublicationFile(path), opens);
    QCOMPARE(prompts.captions, QStringList{caption});
    QCOMPARE(shown, message);
    QCOMPARE(form.publication().has_value(), opens);
}

int runNoteDisplayTest(int argc, char** argv) {
    NoteDisplayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "note_display_test.moc"
