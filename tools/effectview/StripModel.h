// A named sample model placed at the strip's origin, facing +x (across the
// strip) and playing its first animation, that the boss effects breathe
// from: while it lives it is the floor's first boss mesh.
#pragma once

#include <string>

class D3DObject;

class StripModel {
public:
    // Loads "mesh\NAME"; Loaded() tells whether that worked.
    explicit StripModel(const std::string& name);
    // Releases the model and the boss answer.
    ~StripModel();
    StripModel(const StripModel&) = delete;
    StripModel& operator=(const StripModel&) = delete;

    bool Loaded() const { return m_model != nullptr; }
    // Runs the animation and the frames' matrices on.
    void Step(double step);
    // Lit and depth-tested, leaving lighting off again.
    void Draw();

private:
    D3DObject* m_model = nullptr;
};
