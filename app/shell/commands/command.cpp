/*
 * Decides from page count and selection whether a row's item is enabled, and turns a row's key
 * description into key sequences.
 */
#include "app/shell/commands/command.h"

namespace Tessivo {

bool needMet(Need need, int pageCount, const QList<int>& selected)
{
    switch (need) {
        case Need::Nothing:
            return true;
        case Need::Pages:
            return pageCount > 0;
        case Need::SeveralPages:
            return pageCount > 1;
        case Need::SelectionAfterFirst:
            // The isEmpty() test guards last(). As rows ascend, {0, 2} of five pages passes here
            // and can move down (2 < 4), but not up (first is 0).
            return !selected.isEmpty() && selected.last() > 0;
        case Need::SelectionCanMoveUp:
            return !selected.isEmpty() && selected.first() > 0;
        case Need::SelectionCanMoveDown:
            return !selected.isEmpty() && selected.last() < pageCount - 1;
    }
    return false;
}

QList<QKeySequence> CommandKeys::sequences() const
{
    // A standard key wins when both are set.
    if (standard != QKeySequence::UnknownKey) return QKeySequence::keyBindings(standard);
    if (portable) return {QKeySequence(QString::fromLatin1(portable), QKeySequence::PortableText)};
    return {};
}

}  // namespace Tessivo
