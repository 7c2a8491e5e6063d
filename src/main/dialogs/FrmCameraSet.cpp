/*
 * Lets the user pick one of the inputs a camera source reports and one of that input's frame
 * sizes. The size list depends on the input: fillSizes rebuilds it at the start and again on each
 * change of input. Both choices live only in the two combo boxes, from which device() and
 * frameSize() read them.
 */
#include "FrmCameraSet.h"

#include "pages/employee/CameraSource.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

FrmCameraSet::FrmCameraSet(CameraSource& camera, int device, const QSize& size, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_camera(camera)
{
    setObjectName(QStringLiteral("FrmCameraSet"));
    setWindowTitle(QStringLiteral("Set Image"));
    setFixedSize(340, 130);
    auto* l1 = new QLabel(QStringLiteral("Camera"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->setGeometry(12, 14, 90, 24);
    CB_Camera = new QComboBox(this);
    CB_Camera->setObjectName(QStringLiteral("CB_Camera"));
    CB_Camera->setGeometry(104, 14, 224, 24);
    CB_Camera->setProperty("chronexDataItems", true);
    CB_Camera->addItems(camera.devices());
    // An index outside the list falls back to the first input: with two inputs, -1 and 2 both
    // select 0.
    CB_Camera->setCurrentIndex(device >= 0 && device < CB_Camera->count() ? device : 0);
    auto* l2 = new QLabel(QStringLiteral("Frame size"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->setGeometry(12, 48, 90, 24);
    CB_Size = new QComboBox(this);
    CB_Size->setObjectName(QStringLiteral("CB_Size"));
    CB_Size->setGeometry(104, 48, 224, 24);
    CB_Size->setProperty("chronexDataItems", true);
    fillSizes(size);
    // Connected after the first fill, so setting the starting input does not trigger a refill. A
    // new input gets an empty size, which makes fillSizes try 320 x 240 again.
    connect(CB_Camera, &QComboBox::currentIndexChanged, this, [this] { fillSizes({}); });

    S_OK = new QPushButton(QStringLiteral("OK"), this);
    S_OK->setObjectName(QStringLiteral("S_OK"));
    S_OK->setGeometry(138, 92, 90, 26);
    S_Exit = new QPushButton(QStringLiteral("Cancel"), this);
    S_Exit->setObjectName(QStringLiteral("S_Exit"));
    S_Exit->setGeometry(238, 92, 90, 26);
    connect(S_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(S_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmCameraSet::fillSizes(const QSize& chosen)
{
    CB_Size->clear();
    for (const QSize& s : m_camera.frameSizes(CB_Camera->currentIndex()))
        CB_Size->addItem(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()), s);
    // Only an exact match of width and height is found. A size the input lacks selects the first
    // entry, not 320 x 240.
    const int at = CB_Size->findData(chosen.isEmpty() ? QSize(320, 240) : chosen);
    CB_Size->setCurrentIndex(at >= 0 ? at : 0);
}

int FrmCameraSet::device() const
{
    return CB_Camera->currentIndex();
}

QSize FrmCameraSet::frameSize() const
{
    // With no sizes listed the data is an invalid variant, which toSize() turns into an empty
    // size.
    return CB_Size->currentData().toSize();
}
