#include "app/widgets/hint_timing.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace sv {

namespace {

constexpr const char* kTimingName = "svHintTiming";

// The style the application had, with the reader's hint delay.
class HintDelayStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ToolTip_WakeUpDelay) {
            return kHintDelayMs;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Shows a control's own hint for the reader's time; views and menus that make their hints
// themselves (item hints, menu commands) are left to do so.
class HintDuration : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || qobject_cast<QMenu*>(widget) != nullptr ||
            widget->toolTip().isEmpty() || widget->toolTipDuration() > 0) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintShownMs);
        return true;
    }
};

} // namespace

void applyHintTiming(QApplication& app) {
    if (app.findChild<QObject*>(QLatin1String(kTimingName), Qt::FindDirectChildrenOnly)) {
        return;
    }
    auto* duration = new HintDuration(&app);
    duration->setObjectName(QLatin1String(kTimingName));
    app.installEventFilter(duration);
    QApplication::setStyle(new HintDelayStyle(QStyleFactory::create(app.style()->name())));
}

} // namespace sv
