#pragma once

// Where a user's mouse finds a node's check box and its text in the group tree.

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace grouppanetest {

inline QRect ShownItemRect(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    return tree->visualItemRect(item);
}

// The centre of the node's check box, in the tree's viewport.
inline QPoint CheckBoxCentre(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = ShownItemRect(tree, item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                      QStyleOptionViewItem::HasDecoration;
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    option.showDecorationSelected = false;
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

} // namespace grouppanetest
