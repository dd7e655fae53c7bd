// The layer table's step for a model just loaded, between the model and
// its list.
#pragma once

struct ModelObjectData;

// Raises the model's highest layers and the list's from its entries at
// once: new entries can lower none, so no other model is walked.
void RaiseModelLayers(ModelObjectData& data);
