#pragma once

#include "outside/CModelDataMng.h"
#include "outside/PT.h"

// A point that knows its frame: the survey's user coordinates (doubles as the files
// and the store hold them) or the model coordinates the scene is drawn in (user
// minus the store's rendering centre). The two are distinct types, so a point
// handed to the other frame without its conversion does not compile; ToModel,
// through the store's centre, is the way across.
template <class Frame>
class FramePoint {
public:
    FramePoint() = default;
    explicit FramePoint(const PT& p) : m_pt(p) {}
    FramePoint(double x, double y, double z) : m_pt(x, y, z) {}

    const PT& Pt() const { return m_pt; }
    double x() const { return m_pt.x(); }
    double y() const { return m_pt.y(); }
    double z() const { return m_pt.z(); }

    bool operator==(const FramePoint&) const = default;

private:
    PT m_pt{0.0, 0.0, 0.0};
};

struct UserFrame;
struct ModelFrame;
using UserPoint = FramePoint<UserFrame>;
using ModelPoint = FramePoint<ModelFrame>;

inline ModelPoint ToModel(const CModelDataMng& store, const UserPoint& user)
{
    PT p = user.Pt();
    store.UserToModel(p);
    return ModelPoint(p);
}
