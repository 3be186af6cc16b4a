import QtQuick
import Corvanel
import Corvanel.Screens

// The main screen: header, the audit form and, on wide windows, the results pane beside it.
Item {
    id: home
    objectName: "homePage"
    property bool wide: true

    AppHeader {
        id: header
        width: parent.width
        wide: home.wide
        actions: [
            { id: "sample", label: qsTr("Sample"), longLabel: "Load sample", icon: "",
              run: function() { Home.loadSample() } },
            { id: "startOver", label: qsTr("Start over"), longLabel: "", icon: "restart_alt",
              run: function() { Home.startOver() } }
        ]
    }

    AuditForm {
        id: form
        objectName: "auditForm"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: home.wide ? 440 : home.width
        narrow: !home.wide
        page: home
    }

    Rectangle {
        visible: home.wide
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: form.right
        width: 1
        color: Theme.alpha(Theme.outlineVariant, 0.6)
    }

    Loader {
        objectName: "resultsPane"
        active: home.wide
        visible: active
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: form.right
        anchors.leftMargin: 1
        anchors.right: parent.right
        sourceComponent: ResultsView {}
    }
}
