# The tree side: nodes, tree builder, deleter, type images, filters, tree controller.
target_sources(qor_issue_ui PRIVATE
  Log/Issue/MessageTypeImages.cpp
)
