import QtQuick
import Corvanel

ButtonBase {
    containerColor: Theme.primary
    contentColor: Theme.onPrimary
}
