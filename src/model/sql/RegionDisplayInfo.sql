CREATE TABLE [RegionDisplayInfo] (
  [ID] INTEGER PRIMARY KEY,
  [ModeIndex] INTEGER,
  [Style] INTEGER,
  [ClearMode] INTEGER,
  [Speed] INTEGER,
  [Delay] INTEGER
);
