# The issue list side: rows, content, search, list controls, side controls.
target_sources(qor_issue_ui PRIVATE
)
