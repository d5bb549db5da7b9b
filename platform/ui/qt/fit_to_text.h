// Pages built at fixed pixel bounds, made to show their text whole at the
// font they are shown in (a larger desktop font, a longer caption): each
// caption gets the room its text needs, what stands to its right in its row
// (or below it) moves aside by the same amount, and each holder grows round
// what it holds.
#pragma once

#include <QSize>

class QWidget;

namespace kn {

class TAdvOfficePager;

// The size the widget needs to show its text and its contents whole (never
// smaller than its own size); the controls inside it are moved and widened
// on the way. Only what is laid out is fitted: of a pager's pages, the one
// shown. Running it again on a widget that fits changes nothing.
QSize FitContentsToText(QWidget* widget);

// Fits the page the pager shows (with the pages shown of the pagers on it);
// when that page needs more room, the pager and its window grow by as much.
// Nothing is done while the pager is not shown.
void FitShownPageToText(TAdvOfficePager& pager);

// Fits the page shown whenever the pager, or a pager on one of its pages,
// shows another page (after the page's own handlers ran) and whenever the
// pager is shown.
void KeepPagesFittedToText(TAdvOfficePager& pager);

} // namespace kn
