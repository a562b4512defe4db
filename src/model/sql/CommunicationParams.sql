CREATE TABLE [CommunicationParams] (
  [ID] INTEGER PRIMARY KEY,
  [Delay] INTEGER,
  [FrameLength] INTEGER,
  [ProtocolType] TINYINT,
  [SerialPortParamId] INTEGER,
  [NetWorkParamId] INTEGER,
  [GprsParamId] INTEGER
);
