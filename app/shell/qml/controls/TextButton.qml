import QtQuick
import Corvanel

ButtonBase {
    leftPadding: iconName ? 12 : 12
    rightPadding: 12
    contentColor: Theme.primary
    labelWeight: Font.Medium
}
