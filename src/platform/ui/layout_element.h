// What an element tells layout groups and size fitters about its size.
#pragma once

namespace zt::platform::ui {

// Values below 0 mean "no opinion"; among the sources on one object the one
// with the highest layoutPriority that has an opinion wins.
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    // Called before the getters of an axis, children first.
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Something that sets sizes or positions during layout (groups, fitters);
// called parents first, after the inputs of the axis are calculated.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void setLayoutHorizontal() = 0;
    virtual void setLayoutVertical() = 0;
};

}  // namespace zt::platform::ui
