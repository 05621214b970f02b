/*
 * Checks the path of a command line through the reader: text is split into words, the words are
 * searched for a switch to act on, and parameters are joined into one string that another instance
 * splits again. Splitting and switches are tested apart first, mostly as tables of cases; the
 * hand-off test then chains handOffValue, commandWords and actOnSwitches. Word 0 is the rule they
 * share: it is the program or the first parameter handed over, and it is not taken as a switch.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

QStringList words(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* w : list) {
        out.append(QString::fromUtf8(w));
    }
    return out;
}

TEST(commandWords, SplitByTheWordRule) {
    struct Case {
        const char* name;
        QString text;
        QStringList words;
    };
    // A quote is dropped from the word and only decides whether blanks split: a"b c"d e gives "ab
    // cd" and "e". Quotes with nothing around or between them make no word, so "" vanishes, while
    // a""b is the single word ab.
    const Case cases[] = {
        {"blanks and tabs", " a \tbb\r\n c ", words({"a", "bb", "c"})},
        {"quotes keep blanks", "\"my book.svp\" -goto 12", words({"my book.svp", "-goto", "12"})},
        {"quotes inside a word", "a\"b c\"d e", words({"ab cd", "e"})},
        {"unclosed quote runs to the end", "x \"a b ", words({"x", "a b "})},
        {"pair of quotes is skipped", "\"\" a \"\"\"\" b", words({"a", "b"})},
        {"quoted empty inside a word", "a\"\"b", words({"ab"})},
        {"non-ASCII is word text", QString::fromUtf8("Bücher Éa"), words({"Bücher", "Éa"})},
        {"code 0 ends the text", QString("a b") + QChar(0) + QString("c d"), words({"a", "b"})},
        {"only blanks", "   ", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(commandWords(c.text), c.words);
        EXPECT_EQ(commandWordCount(c.text), c.words.size());
        // k runs one past the last index, where the result must be empty: for the words a, bb, c
        // it expects bb, c and then nothing. Index 0 is left out because commandWord answers it
        // with an empty string whatever the first word is.
        for (int k = 1; k <= c.words.size(); ++k) {
            EXPECT_EQ(commandWord(c.text, k), k < c.words.size() ? c.words[k] : QString()) << k;
        }
    }
}

TEST(commandWords, WordIndexZeroAndBeyondAreEmpty) {
    const QString text = "prog one two";
    EXPECT_EQ(commandWord(text, 0), QString());
    EXPECT_EQ(commandWord(text, -3), QString());
    EXPECT_EQ(commandWord(text, 1), "one");
    EXPECT_EQ(commandWord(text, 2), "two");
    EXPECT_EQ(commandWord(text, 3), QString());

    // Word 0 is reached by stepping instead: each step returns the position where it stopped,
    // which is the start of the next one. A start beyond the text, here 1000 in 12 characters,
    // gives an empty word.
    const CommandWordStep first = nextCommandWord(text, 0);
    EXPECT_EQ(first.word, "prog");
    EXPECT_EQ(nextCommandWord(text, first.end).word, "one");
    EXPECT_EQ(nextCommandWord(text, 1000).word, QString());
}

TEST(Switches, FirstSwitchWithAValueWinsAndWordZeroNeverCounts) {
    struct Case {
        const char* name;
        QStringList words;
        std::optional<SwitchAction> action;
        QString value;
        QString link;
    };
    // The order of the words decides, not the kind of switch. A switch followed by an empty value
    // or by nothing is passed over, so -goto "" -id 3 acts on the id. The word after a switch is
    // its value even when it looks like a switch itself.
    const Case cases[] = {
        {"goto before search", words({"prog", "book.svp", "-goto", "12", "-search", "cat"}),
         SwitchAction::FollowGotoLink, "12", "scrivolo://go.12"},
        {"id", words({"prog", "-id", "7"}), SwitchAction::FollowIdLink, "7", "scrivolo://id.7"},
        {"search", words({"prog", "-search", "two words"}), SwitchAction::Search, "two words", ""},
        {"switch without value", words({"prog", "book.svp", "-goto"}), std::nullopt, "", ""},
        {"empty value skipped", words({"prog", "-goto", "", "-id", "3"}),
         SwitchAction::FollowIdLink, "3", "scrivolo://id.3"},
        {"value taken even if a switch", words({"prog", "-search", "-goto", "5"}),
         SwitchAction::Search, "-goto", ""},
        {"case-sensitive", words({"prog", "-GOTO", "12"}), std::nullopt, "", ""},
        {"hand-off word 0 is not a switch", words({"-goto", "12"}), std::nullopt, "", ""},
        {"nothing", words({"prog"}), std::nullopt, "", ""},
        {"empty list", {}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SwitchRequest> r = actOnSwitches(c.words);
        // ASSERT ends the test on a mismatch; going on could dereference an unset c.action below.
        ASSERT_EQ(r.has_value(), c.action.has_value());
        if (r) {
            EXPECT_EQ(r->action, *c.action);
            EXPECT_EQ(r->value, c.value);
            EXPECT_EQ(r->link(), c.link);
        }
    }
}

TEST(Switches, SplashOnlyForTheStandaloneReaderWithoutNosplash) {
    struct Case {
        const char* exe;
        QStringList args;
        bool splash;
    };
    // The program name is matched without regard to case and with or without .exe, but the switch
    // must match exactly, so -NOSPLASH leaves the splash on.
    const Case cases[] = {
        {"svreader.exe", words({"p", "book.svp"}), true},
        {"SVReader.EXE", words({"p"}), true},
        {"svreader", words({"p", "book.svp"}), true},
        {"svreader", words({"p", "-nosplash", "book.svp"}), false},
        {"svreader", words({"p", "book.svp", "-NOSPLASH"}), true},
        {"svreader", words({"-nosplash"}), true}, // argument 0 is the program
        {"mybook.exe", words({"p"}), false},
        {"mybook", words({"p"}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showsReaderSplash(c.exe, c.args), c.splash)
            << c.exe << " " << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(hasSwitch(words({"p", "-canexe"}), u"-canexe"));
    EXPECT_FALSE(hasSwitch(words({"-canexe"}), u"-canexe"));
    // An empty list has no argument 0 to skip; the search must cope with that and find nothing.
    EXPECT_FALSE(hasSwitch({}, u"-canexe"));
}

// main() asks both questions before it creates QApplication and passes argv[0] along, so these
// functions must work on the bare list and skip its first entry.
TEST(Switches, HelpAndVersionAnswerBeforeAnythingStarts) {
    EXPECT_TRUE(asksForHelp(words({"p", "book.svp", "--help"})));
    EXPECT_FALSE(asksForHelp(words({"p", "--HELP"}))); // case-sensitive like every switch
    EXPECT_FALSE(asksForHelp(words({"--help"})));      // argument 0 is the program
    EXPECT_TRUE(asksForVersion(words({"p", "--version"})));
    EXPECT_FALSE(asksForVersion(words({"p", "-version"})));
    // The help names every switch the reader acts on.
    for (const char* s : {"-nosplash", "-canexe", "-id", "-goto", "-search", "--version"}) {
        EXPECT_TRUE(readerHelpText().contains(QLatin1String(s))) << s;
    }
}

TEST(HandOff, ParametersWithBlanksArriveWhole) {
    const QStringList params = words(
        {"/home/me/My Books/a.svp", "-search", "two words", "-goto", "tab\there", "say\"hi\""});
    // Every parameter is followed by a blank, which adds no word when the value is split again.
    // Quotes inside a parameter are the one thing lost: say"hi" arrives as sayhi, because
    // splitting treats quotes as marks and not as text.
    const QString value = handOffValue(params);
    EXPECT_TRUE(value.endsWith(' '));
    EXPECT_EQ(commandWords(value), words({"/home/me/My Books/a.svp", "-search", "two words",
                                          "-goto", "tab\there", "sayhi"}));
    // The running instance acts on the words of the value, word 0 never being a switch.
    const std::optional<SwitchRequest> r = actOnSwitches(commandWords(value));
    ASSERT_TRUE(r.has_value());
    // The path is word 0, so -search at word 1 comes before -goto at word 3 and wins.
    EXPECT_EQ(r->action, SwitchAction::Search);
    EXPECT_EQ(r->value, "two words");

    // Plain parameters travel as before: each followed by one blank, no quotes.
    EXPECT_EQ(handOffValue(words({"book.svp", "-goto", "12"})), "book.svp -goto 12 ");
    EXPECT_EQ(quoteCommandWord("a b"), "\"a b\"");
    // Inner quotes are removed before the word is wrapped; left in, they would end the quoted part
    // early and let the blank split it.
    EXPECT_EQ(quoteCommandWord("a\"b c\""), "\"ab c\"");
}

// Only the part after the last dot goes, so my.book.exe keeps its first dot, and a name without a
// dot stays whole.
TEST(exeBaseName, DropsFolderAndLastExtensionKeepingCase) {
    EXPECT_EQ(exeBaseName("/opt/reader/svreader"), "svreader");
    EXPECT_EQ(exeBaseName("C:/Books/MyBook.exe"), "MyBook");
    EXPECT_EQ(exeBaseName("/x/my.book.exe"), "my.book");
}

} // namespace
} // namespace sv
