// Anchors a target whose only job is to compile the shared precompiled header.
