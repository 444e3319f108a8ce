/*
 * Ripples a node by moving the vertices of a grid mesh attached to it. GridEffect holds the
 * vertices twice, as the flat layout and as the current shape. Ripple3D attaches a grid when it
 * starts; each update then reads the flat layout and writes the current shape, so no error builds
 * up between frames. StopGrid takes the grid off the node.
 */
#include "engine/actions/grid_actions.h"

#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/nodes/node.h"

namespace engine {

GridEffect* GridEffect::create(int columns, int rows) {
    return createAutoreleased<GridEffect>(columns, rows);
}

bool GridEffect::init(int columns, int rows) {
    if (columns <= 0 || rows <= 0) {
        log("GridEffect: grid of %d x %d cells refused", columns, rows);
        return false;
    }
    m_columns = columns;
    m_rows = rows;
    const Size size = Director::instance().designSize();
    // Vertices sit on cell corners, so each direction needs one more than its cells: 2 x 1 cells
    // take 3 * 2 = 6 vertices.
    m_original.reserve(static_cast<std::size_t>((columns + 1) * (rows + 1)));
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            m_original.push_back({size.width * float(column) / float(columns),
                                  size.height * float(row) / float(rows), 0});
        }
    }
    m_current = m_original;
    return true;
}

namespace {
std::size_t vertexIndex(int column, int row, int columns) {
    // Vertices are stored row by row: with 4 columns, column 2 of row 1 is at 1 * 5 + 2 = 7.
    return static_cast<std::size_t>(row * (columns + 1) + column);
}
}  // namespace

GridEffect::Point3 GridEffect::original(int column, int row) const {
    return m_original[vertexIndex(column, row, m_columns)];
}

GridEffect::Point3 GridEffect::vertex(int column, int row) const {
    return m_current[vertexIndex(column, row, m_columns)];
}

void GridEffect::setVertex(int column, int row, Point3 p) {
    m_current[vertexIndex(column, row, m_columns)] = p;
}

Ripple3D* Ripple3D::create(float duration, Size gridSize, Vec2 center, float radius, int waves,
                           float amplitude) {
    return createAutoreleased<Ripple3D>(duration, gridSize, center, radius, waves, amplitude);
}

bool Ripple3D::init(float duration, Size gridSize, Vec2 center, float radius, int waves,
                    float amplitude) {
    // Anything below 1 would be cut to zero cells at the start, and GridEffect refuses those.
    if (gridSize.width < 1 || gridSize.height < 1) {
        log("Ripple3D: grid of %g x %g cells refused", gridSize.width, gridSize.height);
        return false;
    }
    m_gridSize = gridSize;
    m_center = center;
    m_radius = radius;
    m_waves = waves;
    m_amplitude = amplitude;
    return initWithDuration(duration);
}

void Ripple3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const int columns = int(m_gridSize.width);
    const int rows = int(m_gridSize.height);
    GridEffect* grid = target->grid();
    // A grid with the same cell count is used again and switched on; any other is replaced.
    if (grid && grid->columns() == columns && grid->rows() == rows) {
        grid->setActive(true);
    } else {
        target->setGrid(GridEffect::create(columns, rows));
    }
}

void Ripple3D::update(float t) {
    // The grid can go while the ripple still runs, for example through StopGrid.
    GridEffect* grid = m_target ? m_target->grid() : nullptr;
    if (!grid) return;
    // The mesh is drawn from these vertices; no node setter sees them change.
    Director::instance().setNeedsRedraw();
    const float phase = t * std::numbers::pi_v<float> * float(m_waves) * 2;
    for (int row = 0; row <= grid->rows(); ++row) {
        for (int column = 0; column <= grid->columns(); ++column) {
            GridEffect::Point3 p = grid->original(column, row);
            const float distance = Vec2(p.x, p.y).distance(m_center);
            // The wave dies out towards the rim, like a drop in still water.
            if (distance < m_radius) {
                // At distance 50 of radius 100 an amplitude of 10 is halved, so z stays within 5
                // either way. The distance test also keeps a zero radius out of this division.
                p.z = std::sin(phase + distance * 0.1f) * m_amplitude * (1 - distance / m_radius);
            }
            // Vertices outside the radius are written too, which flattens what an earlier ripple
            // left there.
            grid->setVertex(column, row, p);
        }
    }
}

StopGrid* StopGrid::create() {
    return createAutoreleased<StopGrid>();
}

void StopGrid::execute() {
    if (m_target) m_target->setGrid(nullptr);
}

}  // namespace engine
