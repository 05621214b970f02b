#pragma once

// Finding in the main window: the Search tab follows the shown Publication; a chosen
// result is focused through the note navigator and its occurrence selected on the page;
// the query words are marked on the page while the tab says so; "Search for Text on
// Current Page" opens the one page search window; Escape drops a running search; and the
// "-search" switch searches. The Publication's AllowSearch governs all of it. GUI thread.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace sv {

class NavigatorPane;
class NoteDisplay;
class NoteNavigator;
class PageSearchWindow;
class ReaderActions;
class ReaderSession;
class SearchTab;
class SearchWords;
struct SearchResultTarget;

class FindingCommands : public QObject {
    Q_OBJECT
public:
    FindingCommands(QWidget& window, ReaderSession& session, NoteNavigator& navigator,
                    NoteDisplay& display, NavigatorPane& pane, ReaderActions& actions);

    SearchTab& searchTab() const;
    // The open page search window, or null.
    PageSearchWindow* pageSearchWindow() const;

    // The "-search" switch: the Search tab, `text` in its box, a search. Nothing when the
    // Publication does not allow searching.
    void searchFor(const QString& text);
    // Opens the page search window, or brings the open one to the front with its text and
    // find count.
    void openPageSearch();
    // Focuses the result's note and selects the occurrence it names on the shown page.
    void showResult(const SearchResultTarget& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireSearchTab();
    void publicationAboutToBeReplaced();
    void publicationReplaced();
    void markWords(const SearchWords& words);
    void placeBesideThePage(QWidget& window) const;

    QWidget& m_window;
    ReaderSession& m_session;
    NoteNavigator& m_navigator;
    NoteDisplay& m_display;
    NavigatorPane& m_pane;
    ReaderActions& m_actions;
    QPointer<PageSearchWindow> m_pageSearch;
};

} // namespace sv
