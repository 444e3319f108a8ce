// Grid effects: the target and its children are drawn into a texture laid on a grid of
// vertices, which the action deforms. `StopGrid` removes the grid.
#pragma once

#include <vector>

#include "engine/actions/action.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

/// The mesh a node draws through while it has a grid: (cols + 1) × (rows + 1) vertices over the
/// design size, each with its original and current position (z is the ripple height).
class GridEffect : public Ref {
  public:
    static GridEffect* create(int columns, int rows);
    bool init(int columns, int rows);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    struct Point3 {
        float x, y, z;
    };
    Point3 original(int column, int row) const;
    Point3 vertex(int column, int row) const;
    void setVertex(int column, int row, Point3 p);
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

  private:
    int m_columns = 1, m_rows = 1;
    std::vector<Point3> m_original, m_current;
    bool m_active = true;
};

class Ripple3D : public ActionInterval {
  public:
    /// `gridSize` in cells; `radius` in points; `amplitude` in points of height.
    static Ripple3D* create(float duration, Size gridSize, Vec2 center, float radius, int waves,
                            float amplitude);
    bool init(float duration, Size gridSize, Vec2 center, float radius, int waves, float amplitude);
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Size m_gridSize;
    Vec2 m_center;
    float m_radius = 0;
    int m_waves = 0;
    float m_amplitude = 0;
};

class StopGrid : public ActionInstant {
  public:
    static StopGrid* create();
    bool init() { return true; }
    void execute() override;
};

}  // namespace engine
