// World-space spheres and lines the debug inspector draws over the picture while its shapes view is
// on: authoring aids such as the waypoint paths. The window offers it in the scene's services; a
// component with something to show adds its shapes every frame while wanted() holds, and the
// drawing empties the lists.
// Tested by tests/crowd/waypoint_test.cpp (the spheres and lines a path adds, red where a wall cuts it, and
// only while wanted) and tests/content/crowd_gl_test.cpp (the paths drawn over the picture while the
// inspector is open).
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class DebugShapes {
public:
    struct Sphere {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        glm::vec4 colour{1.0f};
    };
    struct Line {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::vec4 colour{1.0f};
    };

    // Whether anyone looks: nothing need be added otherwise.
    bool wanted() const { return m_wanted; }
    void setWanted(bool wanted) { m_wanted = wanted; }

    void sphere(const glm::vec3& centre, float radius, const glm::vec4& colour) {
        m_spheres.push_back({centre, radius, colour});
    }
    void line(const glm::vec3& from, const glm::vec3& to, const glm::vec4& colour) {
        m_lines.push_back({from, to, colour});
    }
    const std::vector<Sphere>& spheres() const { return m_spheres; }
    const std::vector<Line>& lines() const { return m_lines; }
    void clear() {
        m_spheres.clear();
        m_lines.clear();
    }

private:
    std::vector<Sphere> m_spheres;
    std::vector<Line> m_lines;
    bool m_wanted = false;
};

} // namespace eng
