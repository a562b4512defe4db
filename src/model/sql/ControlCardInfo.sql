CREATE TABLE [ControlCardInfo] (
  [ID] INTEGER PRIMARY KEY,
  [Model] VARCHAR(80),
  [ColorCount] INTEGER,
  [GreyScale] INTEGER
);
