CREATE TABLE [RegionInfo] (
  [ID] INTEGER PRIMARY KEY,
  [ProgramId] INTEGER,
  [Type] INTEGER,
  [RegionParamId] INTEGER
);
