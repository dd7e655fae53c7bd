// A field mesh for tests that draw one: a green floor square of 20 x 20
// around the origin, facing up.
#pragma once

inline constexpr char kFloorSquareMesh[] = R"(xof 0303txt 0032
Frame Floor {
 Mesh Square {
  4; -10;0;10;, 10;0;10;, 10;0;-10;, -10;0;-10;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 4; 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;; }
  MeshMaterialList { 1; 2; 0,0; Material Grass { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; } }
 }
}
)";
