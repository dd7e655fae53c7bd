// The layer list once a frame: the steps of every layer after sorting, the
// periodic capture of _capture, and the draw in list order.
#pragma once

// _capture's re-capture: the layer is filled from the back buffer every
// `interval` seconds while it exists; 0 stops it.
void SetPeriodicCapture(const char* layer, double interval);
