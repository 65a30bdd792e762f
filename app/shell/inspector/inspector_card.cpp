#include "app/shell/inspector/inspector_card.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace Tessivo {

QFrame* makeInspectorCard(const QString& title, QWidget* parent, QBoxLayout** layout)
{
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("inspectorCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(10, 10, 10, 10);
    cardLayout->setSpacing(7);
    auto* header = new QLabel(title, card);
    header->setObjectName(QStringLiteral("inspectorCardHeader"));
    // A long translated title takes a second line instead of widening the inspector.
    header->setWordWrap(true);
    cardLayout->addWidget(header);
    if (layout) *layout = cardLayout;
    return card;
}

}  // namespace Tessivo
