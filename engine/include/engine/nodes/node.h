// The scene-graph node: a tree of children with a transform, a tint, timers and actions.
//
// Positions are in the parent's space (design points, y up). The position is where the
// anchor point lies; anchor (0, 0) is the bottom-left corner of the content box, (1, 1) the
// top-right. Rotation is in degrees, positive turns clockwise on screen. A parent retains
// its children. Tint (`color`) and `opacity` apply to the node's own picture only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Action;
class GridEffect;
class Renderer;

class Node : public Ref {
  public:
    static constexpr int kNoTag = -1;

    static Node* create();
    ~Node() override;
    /// The creation hook; subclasses call the base first.
    virtual bool init();

    // Tree. Children draw in ascending z-order, ties in order of addition; negative z draws
    // before the node's own picture. Removal defers the release to the end of the frame.
    virtual void addChild(Node* child, int z = 0, int tag = kNoTag);
    /// The first direct child with the tag, in order of addition.
    Node* getChildByTag(int tag) const;
    /// In order of addition, whatever their z-order and whether drawn yet.
    const std::vector<Node*>& children() const { return m_children; }
    Node* parent() const { return m_parent; }
    /// `cleanup` stops the removed node's timers and actions for good.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void reorderChild(Node* child, int z);
    int zOrder() const { return m_z; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Geometry.
    Vec2 position() const { return m_position; }
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 anchorPoint() const { return m_anchor; }
    void setAnchorPoint(Vec2 anchor);
    Size contentSize() const { return m_contentSize; }
    virtual void setContentSize(Size size);
    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }
    /// Both scales; reading `scale()` answers scaleX.
    float scale() const { return m_scaleX; }
    void setScale(float scale);
    void setScaleX(float scale);
    void setScaleY(float scale);
    float rotation() const { return m_rotation; }
    void setRotation(float degrees);
    /// Mirrors the node's own picture inside its box; moves nothing.
    bool flipX() const { return m_flipX; }
    void setFlipX(bool flip);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    /// Layers and scenes place their bottom-left corner at their position.
    bool ignoresAnchorForPosition() const { return m_ignoreAnchor; }
    void setIgnoresAnchorForPosition(bool ignore);

    // Tint and opacity.
    Color3B color() const { return m_color; }
    virtual void setColor(Color3B color);
    std::uint8_t opacity() const { return m_opacity; }
    virtual void setOpacity(std::uint8_t opacity);
    /// The tint and opacity a menu item passes on to the pictures it shows; they multiply the
    /// node's own rather than replace them.
    void setPassedTint(Color4B tint);
    /// What the node's picture is drawn with: its own tint and opacity times the passed ones.
    Color4B displayedColor() const;

    /// An extra transform applied after the node's own, in the parent's space: a view that
    /// zooms and pans a group of siblings together while their positions stay put.
    const AffineTransform& additionalTransform() const { return m_additional; }
    void setAdditionalTransform(const AffineTransform& transform);
    /// The node and its children draw only inside `rect`, given in the parent's space (so the
    /// additional transform does not move it); within an enclosing clip, inside both.
    void setClipRect(const Rect& rect);
    void clearClipRect();
    bool hasClipRect() const { return m_clipped; }
    const Rect& clipRect() const { return m_clip; }

    // Transforms (cached behind a dirty flag), the additional one included.
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The content rectangle in the parent's space, axis-aligned.
    Rect boundingBox() const;
    /// The content rectangle in world (design) space, axis-aligned.
    Rect worldBoundingBox() const;

    // Hooks. Enter runs on the node, then its children; exit likewise.
    virtual void onEnter();
    /// After the entrance transition ends, or at once when there is none.
    virtual void onEntranceFinished();
    virtual void onExit();
    /// Stops timers and actions for good (removal with cleanup), recursively.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Timers on the director's scheduler, keyed by name per node. They run only while the
    // node is on stage. Scheduling a scheduled key again keeps one registration with the new
    // interval. Unscheduling from inside the callback is safe. Interval 0: every frame.
    void schedule(const std::string& key, std::function<void(float)> callback, float interval = 0);
    /// Fires once after `delay` seconds, then unschedules itself.
    void scheduleOnce(const std::string& key, std::function<void()> callback, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Actions on the director's action manager. They run only while the node is on stage.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    int numberOfRunningActions() const;

    // Grid effects (3D ripple): the node and its children draw into a texture that the grid
    // deforms. Owned by the node; nullptr removes the grid.
    GridEffect* grid() const { return m_grid.get(); }
    void setGrid(GridEffect* grid);

    // Drawing. `visit` draws the node and its children in order; `draw` its own picture.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    /// The class name reported by dumps; game classes answer their own.
    virtual const char* className() const { return "Node"; }
    /// Extra JSON members for dumps, each starting with a comma (`,"text":"hi"`).
    virtual void appendDumpFields(std::string& json) const;

  protected:
    Node();
    /// For dumps of what a finger presses: `,"touch":[x,y,w,h]`, the area in world space.
    static void appendTouchArea(std::string& json, const Rect& worldArea);
    void markTransformDirty();
    /// The picture changed: when this node is on stage, the next frame draws.
    void setNeedsRedraw();
    /// The children in drawing order: by z, ties in order of addition. Valid until the next
    /// change to the children.
    const std::vector<Node*>& drawOrder();

  private:
    void setParent(Node* parent) { m_parent = parent; }
    void visitClipped(Renderer& renderer, const AffineTransform& parentToWorld);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> m_children;
    Node* m_parent = nullptr;
    int m_z = 0;
    int m_tag = kNoTag;
    unsigned m_orderOfArrival = 0;
    std::vector<Node*> m_drawOrder;
    bool m_drawOrderStale = false;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_flipX = false;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    Color3B m_color;
    std::uint8_t m_opacity = 255;
    Color4B m_passedTint;

    AffineTransform m_additional = AffineTransform::identity();
    bool m_clipped = false;
    Rect m_clip;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    bool m_running = false;
    RefPtr<GridEffect> m_grid;
};

}  // namespace engine
