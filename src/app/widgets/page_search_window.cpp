#include "app/widgets/page_search_window.h"

#include "app/widgets/reader_message_box.h"
#include "display/widgets/page_area.h"
#include "richtext/render/page_document.h"
#include "richtext/render/page_search.h"
#include "richtext/widgets/page_view.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace sv {

namespace {

// Only this exact spelling makes the text an expression; "Regex:" is searched as it is.
const QString kExpressionPrefix = QStringLiteral("regex:");

QPushButton* makeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter belongs to the text box; no button takes it as the dialog's default.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

PageSearchWindow::PageSearchWindow(PageArea& area, QWidget* parent)
    : SnappingWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowCloseButtonHint),
      m_area(area) {
    setObjectName(QStringLiteral("TeSearchForm"));
    setWindowTitle(QStringLiteral("Page Text Search"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(QFont(QStringLiteral("Verdana")));

    auto* label = new QLabel(QStringLiteral("Text to search for:"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("UserSearch"));
    label->setBuddy(m_text);
    m_caseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    m_caseSensitive->setObjectName(QStringLiteral("search_incase"));
    m_wholeWords = new QCheckBox(QStringLiteral("Whole Words Only"), this);
    m_wholeWords->setObjectName(QStringLiteral("search_wholewords"));
    m_wholeWords->setChecked(true);
    m_find = makeButton(QStringLiteral("&Find"), QStringLiteral("FindButton"), this);
    m_findNext = makeButton(QStringLiteral("Find &next"), QStringLiteral("FindNextButton"), this);
    m_close = makeButton(QStringLiteral("&Close"), QStringLiteral("CloseButton"), this);
    m_find->setEnabled(false);
    m_findNext->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 2);
    layout->addWidget(m_text, 1, 0, 1, 2);
    layout->addWidget(m_caseSensitive, 2, 0);
    layout->addWidget(m_wholeWords, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_find);
    buttons->addWidget(m_findNext);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 3, 0, 1, 2);

    connect(m_text, &QLineEdit::textChanged, this, &PageSearchWindow::textEdited);
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_find->isEnabled()) {
            find();
        }
    });
    connect(m_find, &QPushButton::clicked, this, &PageSearchWindow::find);
    connect(m_findNext, &QPushButton::clicked, this, &PageSearchWindow::find);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void PageSearchWindow::textEdited(const QString& text) {
    m_findCount = 0;
    m_find->setEnabled(!text.isEmpty());
    m_findNext->setEnabled(false);
}

PageView* PageSearchWindow::shownPage() const {
    PageView* view = m_area.pageView();
    if (m_area.visiblePanel() != PageArea::Panel::Page || view->page() == nullptr) {
        return nullptr;
    }
    return view;
}

void PageSearchWindow::find() {
    QString text = m_text->text();
    SearchOptions options;
    options.matchCase = m_caseSensitive->isChecked();
    options.wholeWords = m_wholeWords->isChecked();
    if (text.startsWith(kExpressionPrefix)) {
        text.remove(kExpressionPrefix);
        if (!isValidSearchExpression(text)) {
            showReaderMessage(MessageKind::Error, kExpressionErrorMessage);
            return;
        }
        options.regularExpression = true;
        options.matchCase = false;
    }
    PageView* view = shownPage();
    std::optional<TextRange> found;
    if (view != nullptr) {
        const int from = m_findCount == 0 ? 0 : view->textCursor().selectionEnd();
        found = findText(*view->page(), text, from, options);
    }
    if (!found) {
        // The selection stays; the next find starts at the top again. The message box runs
        // its own loop, in which the main window, and this window with it, may close.
        const QPointer<PageSearchWindow> self(this);
        showReaderMessage(MessageKind::Warning,
                          m_findCount == 0 ? kNothingFoundMessage : kNoMoreFoundMessage);
        if (self) {
            m_findCount = 0;
        }
        return;
    }
    view->selectRange(found->start, found->end);
    ++m_findCount;
    m_find->setEnabled(true);
    m_findNext->setEnabled(true);
}

} // namespace sv
