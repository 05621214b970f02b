#pragma once

// "&About E-Book Reader": who made the reader, its version, a link to the maker's site
// (opened through the same safe opener as every outside link), and the machine's memory.

#include "app/memory_status.h"
#include "app/widgets/reader_window.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace sv {

class AboutWindow : public ReaderWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 454;
    static constexpr int kClientHeight = 321;

    // `memory` as read from the machine unless given.
    explicit AboutWindow(QWidget* parent = nullptr,
                         const MemoryStatus& memory = readMemoryStatus());

    QLabel* totalMemory() const { return m_total; }
    QLabel* availableMemory() const { return m_available; }
    QPushButton* websiteButton() const { return m_website; }
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_total = nullptr;
    QLabel* m_available = nullptr;
    QPushButton* m_website = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace sv
