import QtQuick
import Corvanel

ButtonBase {
    leftPadding: 12
    rightPadding: 12
    contentColor: Theme.primary
    labelWeight: Font.Medium
}
