CREATE TABLE [RegionParams] (
  [ID] INTEGER PRIMARY KEY,
  [Type] INTEGER,
  [RegionParamId] INTEGER,
  [RectLeft] INTEGER,
  [RectTop] INTEGER,
  [RectRight] INTEGER,
  [RectBottom] INTEGER,
  [BaseInfoId] INTEGER,
  [DisplayInfoId] INTEGER,
  [FlashBorderId] INTEGER,
  [Transparent] TINYINT
);
