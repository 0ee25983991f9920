#include "engine/render/Material.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

// The draw order follows every change that decides it, however often it was asked
// for before (the sort asks for it many times a frame).
TEST(MaterialTest, RenderQueueFollowsModeShaderAndExplicitQueue) {
  Material m("Standard");
  EXPECT_EQ(m.renderQueue(), 2000);
  struct Case {
    float mode;
    int queue;
  };
  for (const Case& c : {Case{1, 2450}, Case{2, 3000}, Case{3, 3000}, Case{0, 2000}}) {
    m.SetFloat("_Mode", c.mode);
    EXPECT_EQ(m.renderQueue(), c.queue) << "_Mode " << c.mode;
    EXPECT_EQ(m.isTransparent(), c.queue >= 2500) << "_Mode " << c.mode;
  }
  m.SetShader(Shader::Find("Unlit/Transparent"));
  EXPECT_EQ(m.renderQueue(), 3000);
  m.SetRenderQueue(2100);
  EXPECT_EQ(m.renderQueue(), 2100);
  m.SetRenderQueue(-1);
  EXPECT_EQ(m.renderQueue(), 3000);
  m.SetShader(Shader::Find("Standard"));
  EXPECT_EQ(m.renderQueue(), 2000);

  m.SetFloat("_Mode", 2);
  ASSERT_EQ(m.renderQueue(), 3000);
  Material copy(m);
  EXPECT_EQ(copy.renderQueue(), 3000);
  copy.SetFloat("_Mode", 1);
  EXPECT_EQ(copy.renderQueue(), 2450);
  EXPECT_EQ(m.renderQueue(), 3000);
}

}  // namespace
}  // namespace zelv
