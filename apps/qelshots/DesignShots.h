#pragma once
// The design tools' pictures: the band manager and the label utility over a small designed report.
#include <QDir>

// Saves OUTDIR/band-manager.png and OUTDIR/label-utility.png; the number of pictures not saved.
int DrawDesignTools(const QDir& out);
