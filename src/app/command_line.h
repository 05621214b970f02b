#pragma once

// Command-line words and the start-up switches. The word rule splits a command text (the
// hand-off value a later instance leaves for the running one) the way the reader always
// split its command line, so a value written by one form of the reader reads back in
// another. Everything here is pure: the window acts on what these functions decide.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace sv {

struct CommandWordStep {
    QString word;  // empty when there are no more words
    qsizetype end; // position after the word, to pass to the next call
};

// Skips blanks (codes 1 to 32) and pairs of double quotes, then takes one word: characters
// above the blank, with double quotes opening and closing stretches that keep blanks. A
// code 0 ends the text.
CommandWordStep nextCommandWord(QStringView text, qsizetype pos);

// Word k (word 0 being the first); empty for k <= 0 or past the last word.
QString commandWord(QStringView text, int k);
int commandWordCount(QStringView text);
// Every word of the text, from word 0.
QStringList commandWords(QStringView text);

// The executable's file name without folder and extension, letter case kept: the reader's
// settings file and its instance are named after it.
QString exeBaseName(const QString& exeFilePath);

// True when any of arguments 1 to N (argument 0 being the program) equals the switch
// exactly; switches are case-sensitive.
bool hasSwitch(const QStringList& arguments, QStringView switchText);

// The reader splash is for the standalone reader only: its lower-cased file name is
// "svreader.exe" (or "svreader" where executables carry no extension), and no argument is
// "-nosplash".
bool showsReaderSplash(const QString& exeFileName, const QStringList& arguments);

enum class SwitchAction {
    FollowIdLink,   // "-id": follow "scrivolo://id." + value
    FollowGotoLink, // "-goto": follow "scrivolo://go." + value
    Search,         // "-search": select the search tab and search for value
};

struct SwitchRequest {
    SwitchAction action;
    QString value;

    // The link to follow for the two link switches; empty for a search.
    QString link() const;
};

// The first of "-id", "-goto", "-search" that is followed by a non-empty word, scanning
// words 1 to n-1: word 0 (the program, or the first word of a hand-off value) is never a
// switch, and a switch in the last place has no value. Nothing when none applies.
std::optional<SwitchRequest> actOnSwitches(const QStringList& words);

// One parameter as the word rule will read it back: put in double quotes when it holds
// blanks or control characters. The word rule has no escape for a double quote, so quotes
// inside a parameter are dropped; an empty parameter cannot travel at all.
QString quoteCommandWord(const QString& parameter);

// The hand-off value for parameters 1 to N: each, quoted as needed, followed by one blank.
// Quoting keeps "-search" "two words" whole in the running instance (the unquoted form
// split it).
QString handOffValue(const QStringList& parameters);

// What "svreader --help" prints: the parameters and switches above, one line each. The
// manual page lists the same switches; a test keeps the two in step.
QString readerHelpText();

// True when the reader is only asked for its help or version ("--help", "--version" as any
// parameter): it prints and ends before it looks for a running instance or a display.
bool asksForHelp(const QStringList& arguments);
bool asksForVersion(const QStringList& arguments);

} // namespace sv
