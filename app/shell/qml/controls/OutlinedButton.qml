import QtQuick
import Corvanel

ButtonBase {
    borderColor: Theme.outline
    contentColor: Theme.primary
    labelWeight: Font.Medium
}
