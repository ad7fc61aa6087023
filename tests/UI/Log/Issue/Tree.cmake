# tree-side tests
